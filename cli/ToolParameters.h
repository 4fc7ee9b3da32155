#pragma once
// A tool's parameter array, and the values the command line gives it: positional in parameter order or
// name=value.

#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/gp/IArray.h"
#include "platform/gp/IGPFunction.h"
#include "platform/gp/IGPParameter.h"

namespace ncgp {

class ToolParameters {
  public:
    // Asks the tool for its parameters; false with the reason in `error`.
    bool Load(IGPFunction* tool, std::string* error);

    IArray* Array() const { return array_.Get(); }
    LONG Count() const { return static_cast<LONG>(parameters_.size()); }
    IGPParameter* At(LONG index) const { return parameters_[index].Get(); }
    std::string Name(LONG index) const;
    // The parameter of that name (exactly, else without regard to case), or -1.
    LONG Find(const std::string& name) const;
    // The parameter names in order, joined by ", ".
    std::string NameList() const;

    // Sets the values the arguments give. False with the reason (a usage error) in `error`: an unknown name
    // (a text before "=" that is an identifier and names no parameter), a parameter given twice, too many
    // values, a text that does not fit the parameter's type.
    bool Assign(const std::vector<std::string>& arguments, std::string* error);

  private:
    bool SetValue(LONG index, const std::string& text, std::string* error);

    ComPtr<IArray> array_;
    std::vector<ComPtr<IGPParameter>> parameters_;
};

}  // namespace ncgp
