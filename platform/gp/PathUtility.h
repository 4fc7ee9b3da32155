#pragma once
// Inline path variables (%workspace%, %scratchWorkspace%, %scratchFolder% and any other environment by name)
// and the path text of values.

#include <string>

#include "platform/com/ComObject.h"
#include "platform/gp/IPathUtility.h"

class PathUtility final : public ComObject<PathUtility, IPathUtility> {
  public:
    HRESULT ExpandInlineVariables(IGPValue* value, IGPEnvironmentPaths* paths, IGPValue** expanded) override;
    HRESULT ExpandText(const OLECHAR* text, IGPEnvironmentPaths* paths, BSTR* expanded) override;
    HRESULT GetPath(IGPValue* value, LONG flags, LONG reserved, BSTR* path) override;

    // Replaces each %name% that paths knows; unknown names and unpaired percent signs stay as they are.
    static std::u16string Expand(std::u16string_view text, IGPEnvironmentPaths* paths);
};
