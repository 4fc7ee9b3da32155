#pragma once
// A bracket of use of the reader's workspace: files it opens inside are closed when the bracket ends.

#include <memory>

#include "platform/dsg/NetCDFWorkspace.h"

class DsgWorkspaceScope {
  public:
    explicit DsgWorkspaceScope(std::shared_ptr<VornNetCDFDSG::NetCDFWorkspace> workspace)
        : workspace_(std::move(workspace)) {
        if (workspace_) workspace_->BeginAccess();
    }
    ~DsgWorkspaceScope() {
        if (workspace_) workspace_->EndAccess();
    }
    DsgWorkspaceScope(const DsgWorkspaceScope&) = delete;
    DsgWorkspaceScope& operator=(const DsgWorkspaceScope&) = delete;

  private:
    std::shared_ptr<VornNetCDFDSG::NetCDFWorkspace> workspace_;
};
