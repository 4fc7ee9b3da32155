/*
 * Resolves the observation variables' fields to indexes and stores one observation through them.
 * Slot k means the same variable in both lists and in the arrays given to Set, so their order must
 * match the map's.
 */
#include "module/dsg_tools/DsgObservationFields.h"

#include "module/dsg_tools/DsgValueConversions.h"
#include "module/dsg_tools/DsgWriterFrame.h"

bool DsgObservationFields::Find(const features::Fields& fields, const VariableFieldMap& map) {
    fields_.clear();
    names_.clear();
    for (const auto& [label, name] : map) {
        names_.push_back(name);
        fields_.push_back(fields.FindFieldByAlias(label));
        if (fields_.back() < 0) return false;
    }
    return true;
}

void DsgObservationFields::SetOne(features::FeatureBuffer& buffer, size_t k,
                                  const VornDSG::NcVariantArray& values, size_t j,
                                  DsgWriterFrame& frame) const {
    // An index past the feature's own values (an array shorter than its observations) reads as no value.
    const VornDSG::NcVariant value = values.bEmpty() || j >= values.size() ? VornDSG::NcVariant() : values[j];
    // With three values, j = 3 arrives here empty and is stored as null, uncounted.
    if (VornDSG::System::s_bEmpty(value)) {
        buffer.SetNull(fields_[k]);
    } else if (!buffer.SetValue(fields_[k], NcVariantToVariant(value).Get())) {
        frame.CountUnstoredValue();
    }
}
