#pragma once
// Paths of values: expansion of inline variables and the path text of a value.

#include "platform/com/IUnknown.h"
#include "platform/gp/GpIds.h"

struct IGPValue;
struct IGPEnvironmentPaths;

struct IPathUtility : IUnknown {
    static constexpr const IID& iid = IID_IPathUtility;
    // A new value of the same kind whose text has each %name% that the paths know replaced by its path;
    // unknown variables stay as they are. Null paths leave every variable in place.
    virtual HRESULT ExpandInlineVariables(IGPValue* value, IGPEnvironmentPaths* paths,
                                          IGPValue** expanded) = 0;
    // The same on a text.
    virtual HRESULT ExpandText(const OLECHAR* text, IGPEnvironmentPaths* paths, BSTR* expanded) = 0;
    // The path text of a value: its data element's catalog path, else its text. `flags` and `reserved` are
    // passed as -1 and 0.
    virtual HRESULT GetPath(IGPValue* value, LONG flags, LONG reserved, BSTR* path) = 0;

  protected:
    ~IPathUtility() = default;
};
