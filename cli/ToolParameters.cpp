/*
 * Connects command-line arguments to a tool's parameters. Load takes the tool's array and keeps a
 * typed pointer to each element in the same order, so an index means the same parameter in both.
 * Assign then picks an index for each argument, by name or by the next free position, and passes
 * the text to SetValue, where the parameter parses it. Load has to succeed first, and it appends,
 * so it expects an object that has not been loaded before.
 */
#include "cli/ToolParameters.h"

#include <algorithm>
#include <cctype>

#include "cli/ToolCatalog.h"
#include "platform/gp/IGPDataType.h"
#include "platform/gp/IGPValue.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/String.h"

namespace ncgp {

bool ToolParameters::Load(IGPFunction* tool, std::string* error) {
    const HRESULT hr = tool->get_ParameterInfo(array_.Put());
    // A call that succeeds but hands back no array is a failure too, as the loop below needs one.
    if (FAILED(hr) || !array_) {
        *error = hr == E_NOTIMPL ? "the tool does not declare its parameters yet"
                                 : "the tool could not declare its parameters (" + HResultText(hr) + ")";
        return false;
    }
    LONG count = 0;
    array_->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IUnknown> element;
        array_->GetElement(i, element.Put());
        ComPtr<IGPParameter> parameter = ComPtr<IGPParameter>::QueryFrom(element);
        if (!parameter) {
            *error = "element " + std::to_string(i) + " of the tool's parameter list is not a parameter";
            return false;
        }
        parameters_.push_back(parameter);
    }
    return true;
}

// The index is not checked: callers keep it between 0 and Count() - 1, so a -1 from Find must not
// get here.
std::string ToolParameters::Name(LONG index) const {
    BString name;
    parameters_[index]->GetName(&name);
    return name.Utf8();
}

// The exact pass runs over all names first, so that with parameters "Out" and "out" the text "out"
// finds the second and not the first that matches without case.
LONG ToolParameters::Find(const std::string& name) const {
    for (LONG i = 0; i < Count(); ++i) {
        if (Name(i) == name) return i;
    }
    const String wanted(name);
    for (LONG i = 0; i < Count(); ++i) {
        if (wanted.CompareNoCase(String(Name(i)).View()) == 0) return i;
    }
    return -1;
}

namespace {

// A text that can only be meant as a parameter name: [A-Za-z_][A-Za-z0-9_]*.
bool IsIdentifier(const std::string& text) {
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // The range check keeps bytes of UTF-8 sequences out, whatever the locale's isalnum says
        // of them.
        return c == '_' || (u < 0x80 && std::isalnum(u));
    });
}

}  // namespace

std::string ToolParameters::NameList() const {
    std::string names;
    for (LONG i = 0; i < Count(); ++i) names += (i == 0 ? "" : ", ") + Name(i);
    return names;
}

// Arguments are applied one by one, so those before a failing one have already set their
// parameters. Named ones do not move the position: for parameters in, out and fmt, "out=b.nc a.nc"
// gives b.nc to out and a.nc to in.
bool ToolParameters::Assign(const std::vector<std::string>& arguments, std::string* error) {
    std::vector<bool> given(parameters_.size(), false);
    LONG position = 0;
    for (const std::string& argument : arguments) {
        LONG index = -1;
        std::string text = argument;
        const std::size_t eq = argument.find('=');
        // An argument that starts with "=" has no name before it and is taken whole as a
        // positional value.
        if (eq != std::string::npos && eq > 0) {
            const std::string name = argument.substr(0, eq);
            index = Find(name);
            // "out_fle=x.md" is a mistyped name, not a value; "a=b.nc" or "x > 1 = y" stay values.
            if (index < 0 && IsIdentifier(name)) {
                *error = "no parameter named \"" + name + "\"; the parameters are: " + NameList();
                return false;
            }
        }
        if (index >= 0) {
            // Only the first "=" separates, so "where=a=b" gives the parameter where the text
            // "a=b".
            text = argument.substr(eq + 1);
        } else {
            if (position >= Count()) {
                *error = "too many values: the tool has " + std::to_string(Count()) + " parameters (\"" +
                         argument + "\" is one too many)";
                return false;
            }
            index = position++;
        }
        // This also catches a positional value that lands on a parameter already set by name, as
        // in "in=a.nc b.nc" where in comes first.
        if (given[index]) {
            *error = "parameter " + Name(index) + " is given twice";
            return false;
        }
        given[index] = true;
        if (!SetValue(index, text, error)) return false;
    }
    return true;
}

bool ToolParameters::SetValue(LONG index, const std::string& text, std::string* error) {
    ComPtr<IGPParameterEdit> edit = ComPtr<IGPParameterEdit>::QueryFrom(parameters_[index]);
    ComPtr<IGPDataType> type;
    parameters_[index]->GetDataType(type.Put());
    if (!edit || !type) {
        *error = "parameter " + Name(index) + " cannot take a value";
        return false;
    }
    BString problem;
    const BString wide(String(text).View());
    // The parameter parses the text itself, so that a keyword of its coded values ("INCLUDE_SUBDIRECTORIES"
    // for true) is taken as well as a value of its type.
    if (FAILED(edit->PutValueFromText(wide.Get(), &problem))) {
        *error = "parameter " + Name(index) + ": " +
                 (problem.IsEmpty() ? "\"" + text + "\" is not a value of its type" : problem.Utf8());
        return false;
    }
    // Marked only once the text has been accepted, so a refused value does not leave the parameter
    // flagged as altered here.
    edit->PutAltered(VARIANT_TRUE);
    return true;
}

}  // namespace ncgp
