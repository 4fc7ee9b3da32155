#pragma once
// What a reconcile (or emptying) of the workspace did, as leveled texts.

#include <memory>
#include <string>
#include <vector>

namespace VornDSG::System {

// Message levels.
enum eLogLevel {
    eLogDetail = 0,   // what was looked at and found unchanged
    eLogChange = 1,   // an entry was added, replaced or removed
    eLogWarning = 2,  // an input was passed over (not NetCDF, another feature type, unreadable)
};

struct ILog {
    virtual ~ILog() = default;
    // The texts whose level lies in [minLevel, maxLevel], in the order they were logged. Messages(1, 2) is
    // empty exactly when the workspace did not change.
    virtual std::vector<std::string> Messages(int minLevel, int maxLevel) const = 0;
};

class ReconcileLog : public ILog {
  public:
    void Add(int level, std::string text);
    std::vector<std::string> Messages(int minLevel, int maxLevel) const override;

  private:
    struct Line {
        int level;
        std::string text;
    };
    std::vector<Line> lines_;
};

}  // namespace VornDSG::System
