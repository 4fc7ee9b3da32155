/*
 * Turns the schema keyword into its code and, on a validation where that keyword is altered but
 * not yet validated, empties the listed table parameters.
 */
#include "module/dsg_tools/DsgSchemaParameter.h"

OutputSchemaCode ReadSchemaCode(IArray* values, LONG schemaIndex) {
    BString text;
    GPFunctionBase::GetBSTRValue(values, schemaIndex, &text);
    return GPNetCDFDSGToFeatureClassBase::SchemaCodeFromKeyword(text.View());
}

void EmptyWhenSchemaChanged(IArray* values, LONG schemaIndex, OutputSchemaCode tableless,
                            std::initializer_list<LONG> emptied) {
    if (ReadSchemaCode(values, schemaIndex) != tableless ||
        !GPFunctionBase::GetAltered(values, schemaIndex) || GPFunctionBase::GetValidated(values, schemaIndex))
        return;
    for (LONG index : emptied) {
        ComPtr<IGPValue> value;
        // A parameter that yields no value is passed over, so the others are still emptied.
        if (GPFunctionBase::UnpackGPValue(values, index, value.Put()) != S_OK || !value) continue;
        value->Empty();
        GPFunctionBase::PackGPValue(value.Get(), values, index);
    }
}
