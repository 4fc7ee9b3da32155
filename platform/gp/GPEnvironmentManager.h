/*
 * One object answers three interfaces over shared state, so a caller that holds it as an
 * environment manager can query it for paths or names. The tool base does this: it reads the
 * overwrite flag and keyword through IGPEnvironmentManager and asks IGPEnvironmentPaths for the
 * workspace. Named settings are held as separate GPEnvironment objects, while the flag, the
 * keyword and the names are plain members.
 */
#pragma once
// The environment of a run: the "workspace", "scratchWorkspace" and "extent" settings, overwrite-outputs, the
// configuration keyword, the paths behind inline variables and the names of the map's layers.

#include <mutex>
#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/GPEnvironment.h"
#include "platform/gp/IGPEnvironment.h"

class GPEnvironmentManager final : public ComObject<GPEnvironmentManager, IGPEnvironmentManager,
                                                    IGPEnvironmentPaths, IGPEnvironmentNames> {
  public:
    GPEnvironmentManager();

    // IGPEnvironmentManager
    HRESULT FindEnvironment(const OLECHAR* name, IGPEnvironment** environment) override;
    HRESULT GetEnvironments(IArray** environments) override;
    HRESULT PutEnvironmentText(const OLECHAR* name, const OLECHAR* text) override;
    HRESULT GetOverwriteOutputs(VARIANT_BOOL* overwrite) override;
    HRESULT PutOverwriteOutputs(VARIANT_BOOL overwrite) override;
    HRESULT GetConfigKeyword(BSTR* keyword) override;
    HRESULT PutConfigKeyword(const OLECHAR* keyword) override;
    // IGPEnvironmentPaths
    HRESULT GetWorkspace(BSTR* path) override;
    HRESULT GetScratchWorkspace(BSTR* path) override;
    HRESULT GetScratchFolder(BSTR* path) override;
    HRESULT GetVariable(const OLECHAR* name, BSTR* path) override;
    // IGPEnvironmentNames
    HRESULT TestName(const OLECHAR* candidate, LONG flags, VARIANT_BOOL* available) override;
    HRESULT AddName(const OLECHAR* name) override;
    HRESULT RemoveName(const OLECHAR* name) override;

  private:
    // The result is a bare pointer that carries no reference of its own.
    GPEnvironment* Find(std::u16string_view name) const;
    std::u16string TextOf(std::u16string_view name) const;
    std::u16string ScratchFolder() const;

    std::vector<ComPtr<GPEnvironment>> environments_;
    // Mutable so that the const helpers are also able to take it.
    mutable std::mutex lock_;
    bool overwrite_ = false;
    std::u16string configKeyword_;
    std::vector<std::u16string> names_;
};
