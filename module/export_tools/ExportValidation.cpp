/*
 * Checks the parameters of an export tool, completes them where they are left blank, and turns the
 * checked rows into lists for the exporter. Validate drives a validation pass: general checks,
 * then the tool's own worker, which can call the Check functions here, and last the test of the
 * output file. Those functions report through the message list, and CheckRows also writes missing
 * names back and offers the fields to choose from. At execution, CompressionLevel, NameLists and
 * DimensionLists give the values themselves, and InputFailure reports an input that did not open.
 */
#include "module/export_tools/ExportValidation.h"

#include "module/toolkit/MessageNumbers.h"
#include "module/toolkit/ParameterHelpers.h"
#include "module/toolkit/ToolValidation.h"
#include "platform/features/IExportInput.h"
#include "platform/gp/GPMessageService.h"
#include "platform/netcdf/NetCDFIds.h"
#include "platform/runtime/ClassTable.h"

namespace ExportValidation {
namespace {

// Compared with the field type that the input reports through GetField.
constexpr LONG kTextField = 4;

std::u16string Text(IArray* values, LONG index) {
    BString text;
    GPFunctionBase::GetBSTRValue(values, index, &text);
    return text.Str();
}

bool SameNoCase(const std::u16string& a, const std::u16string& b) {
    return BString(a).CompareNoCase(b) == 0;
}

struct InputField {
    std::u16string name;
    LONG type;
};

// An input without the IExportInput interface gives an empty list, and CheckRows then refuses
// every row that is not a pseudo field. A field that cannot be read is skipped, so positions here
// need not match the input's own field indexes.
std::vector<InputField> FieldsOf(IUnknown* input) {
    std::vector<InputField> fields;
    auto facts = ComPtr<IExportInput>::QueryFrom(input);
    LONG count = 0;
    if (!facts || FAILED(facts->GetFieldCount(&count))) return fields;
    for (LONG i = 0; i < count; ++i) {
        BString name;
        LONG type = 0;
        if (SUCCEEDED(facts->GetField(i, &name, &type))) fields.push_back({name.Str(), type});
    }
    return fields;
}

// An exact match wins over one that differs in case, so an input with both "Temp" and "temp" gives
// the one that was typed. The pointer refers into the vector and holds only while that vector
// lives unchanged.
const InputField* Find(const std::vector<InputField>& fields, const std::u16string& name) {
    for (const InputField& f : fields)
        if (f.name == name) return &f;
    for (const InputField& f : fields)
        if (SameNoCase(f.name, name)) return &f;
    return nullptr;
}

std::u16string Number(std::size_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// Empty text is passed on as null, for messages that need no text of their own.
void Error(IGPMessages* messages, LONG index, LONG number, const std::u16string& text) {
    GPFunctionBase::ReplaceBadParameter(messages, index, GPMessageError, number,
                                        text.empty() ? nullptr : text.c_str());
}

// The output takes any file name once validation has given it ".nc" where it had no extension of its own.
void PutAnyFileDomain(IArray* values, LONG index) {
    ComPtr<IFileExtensionDomain> files;
    if (FAILED(AfCreateInstance(CLSID_FileExtensionDomain, files.Put()))) return;
    files->AddExtension(u"nc");
    files->AddExtension(u"*");
    GPFunctionBase::PutDomain(values, index, ComPtr<IGPDomain>::QueryFrom(files).Get());
}

// The fields a value table offers, as the choices of its first column; its other columns offer none.
void PutChoices(IArray* values, LONG index, const std::vector<std::u16string>& choices) {
    ComPtr<ICodedValueDomain> offered, none;
    ComPtr<ICompositeDomain> domain;
    // Each step runs only if those before it succeeded, and the domain is put on the parameter
    // last, so a failure never leaves a half-filled list of choices there.
    HRESULT hr = AfCreateInstance(CLSID_CodedValueDomain, offered.Put());
    if (SUCCEEDED(hr)) hr = AfCreateInstance(CLSID_CodedValueDomain, none.Put());
    if (SUCCEEDED(hr)) hr = AfCreateInstance(CLSID_CompositeDomain, domain.Put());
    for (const std::u16string& choice : choices)
        if (SUCCEEDED(hr)) hr = offered->AddStringCode(choice.c_str(), choice.c_str());
    // The order of the two calls matters: the first domain serves the first column.
    if (SUCCEEDED(hr)) hr = domain->AddDomain(ComPtr<IGPDomain>::QueryFrom(offered).Get());
    if (SUCCEEDED(hr)) hr = domain->AddDomain(ComPtr<IGPDomain>::QueryFrom(none).Get());
    if (SUCCEEDED(hr)) GPFunctionBase::PutDomain(values, index, ComPtr<IGPDomain>::QueryFrom(domain).Get());
}

}  // namespace

HRESULT Validate(IGPFunction2& tool, IArray* values, VARIANT_BOOL updateValues,
                 IGPEnvironmentManager* environment, IGPMessages** messages, LONG inputIndex,
                 LONG outputIndex, const Worker& worker) {
    return InToolValidation(tool, messages, [&](IArray* parameters, IGPUtilities* utilities) {
        ComPtr<IGPMessages> list;
        // This can run twice in one validation, so a worker must bear being repeated on the same
        // values. Its return value is not looked at, and what it finds has to go into the
        // messages.
        auto check = [&] {
            utilities->InternalValidate(parameters, values, updateValues, 1, environment, list.Put());
            worker(values, list.Get());
        };
        check();
        ComPtr<IGPValue> input;
        const HRESULT hr = GPFunctionBase::UnpackGPValue(values, inputIndex, input.Put());
        if (FAILED(hr)) return hr;
        // Starts as true so that a parameter without a value counts as empty and gets no default
        // output path.
        VARIANT_BOOL empty = VARIANT_TRUE;
        if (input) input->IsEmpty(&empty);
        // When values may not be updated, the path is judged exactly as it was typed.
        if (updateValues != VARIANT_FALSE) {
            PutAnyFileDomain(values, outputIndex);
            if (empty == VARIANT_FALSE) {
                GPFunctionBase::GenerateDefaultOutputPath(environment, &tool, values, values, list.Get(),
                                                          outputIndex, 0, u".nc", 28);
                // The messages judge the path the run will write.
                if (ExportRun::ForceNcExtension(values, outputIndex)) check();
            }
        }
        // Comes after the default path and the extension are settled, and adds to the list that is
        // handed over. Detach then passes ownership of that list to the caller.
        CheckOutputFileWritable(values, outputIndex, environment, list.Get());
        *messages = list.Detach();
        return S_OK;
    });
}

// The name is empty when the deriver cannot be created.
BString DerivedName(BSTR path) {
    ComPtr<INameDeriver> deriver;
    BString name;
    if (SUCCEEDED(AfCreateInstance(CLSID_NameDeriver, deriver.Put()))) deriver->DeriveName(path, &name);
    return name;
}

void CheckUnits(IArray* values, LONG index, ICodedValueDomain* known, IGPMessages* messages) {
    const std::u16string units = Text(values, index);
    if (!units.empty() && !ExportRun::IsKnownUnit(known, units))
        Error(messages, index, vorn::kMsgUnitsNotKnown, {});
}

void CheckName(IArray* values, LONG index, IGPMessages* messages) {
    const std::u16string name = Text(values, index);
    if (!name.empty() && !ExportRun::IsNetCDFName(name))
        Error(messages, index, vorn::kMsgErrorWithText, u"NetCDF does not take \"" + name + u"\" as a name");
}

bool CompressionLevel(IArray* values, LONG index, LONG* level, IGPMessages* messages) {
    *level = 0;
    const std::u16string text = Text(values, index);
    if (text.empty()) return true;
    // One digit is the whole grammar: "9" gives 9, while "10", "-1", "05" and " 5" are refused. On
    // refusal the level stays at the 0 set above.
    if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9') {
        *level = text[0] - u'0';
        return true;
    }
    Error(messages, index, vorn::kMsgErrorWithText,
          u"the compression level must be a whole number from 0 to 9");
    return false;
}

void CheckCompressionLevel(IArray* values, LONG index, IGPMessages* messages) {
    LONG level = 0;
    CompressionLevel(values, index, &level, messages);
}

// Each row goes through the checks of field, name and units in turn, and one fault does not stop
// the others from being reported. The order matters for the name: a blank one is filled from the
// field first and then tested, so a field called "a/b" with no name given is reported as a name
// NetCDF does not take.
std::vector<ExportRun::Row> CheckRows(IArray* values, LONG index, IUnknown* input, ICodedValueDomain* known,
                                      bool numericOnly, bool required,
                                      const std::vector<std::u16string>& excluded,
                                      const std::vector<std::u16string>& pseudoFields,
                                      IGPMessages* messages) {
    std::vector<ExportRun::Row> rows;
    // A parameter that holds something other than a value table returns here without an error of
    // its own and without new choices.
    if (!ExportRun::ReadRows(values, index, &rows)) return rows;
    if (required && rows.empty()) Error(messages, index, vorn::kMsgTableNeedsRow, {});
    const std::vector<InputField> fields = FieldsOf(input);
    bool changed = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ExportRun::Row& row = rows[r];
        bool pseudo = false;
        // Pseudo fields are names the tool accepts although the input has no such field. They are
        // not looked up, and the exclusions do not apply to them.
        for (const std::u16string& p : pseudoFields) pseudo = pseudo || SameNoCase(p, row.field);
        const InputField* field = pseudo ? nullptr : Find(fields, row.field);
        bool refused = false;
        for (const std::u16string& e : excluded) refused = refused || SameNoCase(e, row.field);
        // An excluded field is refused even when the input has it, and a row with no field name
        // fails here too.
        if (!pseudo && (field == nullptr || refused)) {
            Error(messages, index, vorn::kMsgNotOffered, {});
        } else if (field != nullptr && numericOnly && field->type == kTextField) {
            GPMessageService::AddToParameter(GPMessageError, vorn::kMsgFieldTypeNotWritable,
                                             field->name.c_str(), u"Numeric", index, messages);
        }
        // The input's own spelling is used: a row typed "TEMP" for the field "temp" gets the name
        // "temp". A field that was not found lends the text as typed, and a pseudo field's name
        // stays blank.
        if (row.name.empty() && !pseudo) {
            row.name = field != nullptr ? field->name : row.field;
            changed = true;
        }
        if (!row.units.empty() && !ExportRun::IsKnownUnit(known, row.units))
            Error(messages, index, vorn::kMsgRowUnitsNotKnown, Number(r));
        if (!row.name.empty() && !ExportRun::IsNetCDFName(row.name))
            Error(messages, index, vorn::kMsgErrorWithText,
                  u"NetCDF does not take \"" + row.name + u"\" as a name");
    }
    // Written back only when a name was filled in. WriteRows may leave the table alone if repeats
    // were dropped, but the rows returned are complete either way.
    if (changed) ExportRun::WriteRows(values, index, rows);
    // Pseudo fields come first, then the input's fields in their own order. The same exclusions
    // and text-field test apply as for the rows above, so a field picked from this list passes the
    // field check.
    std::vector<std::u16string> choices = pseudoFields;
    for (const InputField& f : fields) {
        bool refused = numericOnly && f.type == kTextField;
        for (const std::u16string& e : excluded) refused = refused || SameNoCase(e, f.name);
        if (!refused) choices.push_back(f.name);
    }
    PutChoices(values, index, choices);
    return rows;
}

void CheckDimensionRows(IArray* values, LONG index, IUnknown* input, ICodedValueDomain* known,
                        IGPMessages* messages) {
    // Dimensions need numeric fields and the table may be empty. The names listed are refused in
    // any mix of upper and lower case.
    CheckRows(values, index, input, known, true, false,
              {u"OID", u"ROWID", u"OBJECTID", u"RASTER", u"SHAPE", u"SHAPE_LEN", u"SHAPE_LENGTH",
               u"SHAPE_AREA", u"METADATA"},
              {}, messages);
}

// The two lists grow together, so entry i of each belongs to the same row, and the fields are
// recorded on the input in that order too. A row without units still adds an empty entry, since
// skipping it would shift the units of later rows. The role tells the input what the fields are
// used for.
HRESULT NameLists(IUnknown* input, LONG role, const std::vector<ExportRun::Row>& rows,
                  ComPtr<IStringArray>* names, ComPtr<IStringArray>* units) {
    auto facts = ComPtr<IExportInput>::QueryFrom(input);
    HRESULT hr = AfCreateInstance(CLSID_StringArray, names->Put());
    if (SUCCEEDED(hr)) hr = AfCreateInstance(CLSID_StringArray, units->Put());
    for (const ExportRun::Row& row : rows) {
        // An empty name takes the field's own, as validation shows it.
        const BString name(row.name.empty() ? row.field : row.name), unit(row.units);
        // After a failure the loop runs on but adds nothing more, and the first error is returned.
        if (SUCCEEDED(hr) && facts) hr = facts->AddSourceField(role, row.field.c_str());
        if (SUCCEEDED(hr)) hr = (*names)->Add(name.Get());
        if (SUCCEEDED(hr)) hr = (*units)->Add(unit.Get());
    }
    return hr;
}

HRESULT DimensionLists(IUnknown* input, const std::vector<ExportRun::Row>& rows, ComPtr<IStringArray>* names,
                       ComPtr<IStringArray>* units) {
    return NameLists(input, ExportFieldDimension, rows, names, units);
}

// Returns a failure even without a message list, so that the caller can pass the result straight
// on. The reason is empty when OpenInput found no path in the parameter, and a general text then
// takes its place.
HRESULT InputFailure(LONG index, const std::u16string& reason, IGPMessages* messages) {
    if (messages)
        GPFunctionBase::SetBadParameter(vorn::kMsgErrorWithText, index, messages,
                                        reason.empty() ? u"the input cannot be read" : reason.c_str());
    return E_FAIL;
}

}  // namespace ExportValidation
