/*
 * Resolves the per-feature output fields to indexes once and then writes each feature through
 * them. Find has to succeed before Set, which uses the stored indexes unchecked.
 */
#include "module/dsg_tools/DsgInstanceFields.h"

#include "module/dsg_tools/DsgValueConversions.h"
#include "module/dsg_tools/DsgWriterFrame.h"

bool DsgInstanceFields::Find(const features::Fields& fields, const std::string& identifier,
                             const VariableFieldMap& map) {
    instanceId_ = fields.FindField("InstanceID");
    identifier_ = fields.FindFieldByAlias(identifier);
    fields_.clear();
    names_.clear();
    for (const auto& [label, name] : map) {
        names_.push_back(name);
        fields_.push_back(fields.FindFieldByAlias(label));
        if (fields_.back() < 0) return false;
    }
    return instanceId_ >= 0 && identifier_ >= 0;
}

void DsgInstanceFields::Set(features::FeatureBuffer& buffer, const VornDSG::Feature& feature,
                            int32_t runningNumber, DsgWriterFrame& frame) const {
    buffer.SetValue(instanceId_, Variant(static_cast<int>(runningNumber)).Get());
    if (!buffer.SetValue(identifier_, NcVariantToVariant(feature.OID()).Get())) frame.CountUnstoredValue();
    // InstanceValue is read by position, so the feature's instance values must come in the order
    // of Names().
    for (size_t i = 0; i < fields_.size(); ++i) {
        const VornDSG::NcVariant& value = feature.InstanceValue(i);
        // An empty value becomes null without being counted; the count is for values that SetValue
        // refuses.
        if (VornDSG::System::s_bEmpty(value)) {
            buffer.SetNull(fields_[i]);
        } else if (!buffer.SetValue(fields_[i], NcVariantToVariant(value).Get())) {
            frame.CountUnstoredValue();
        }
    }
}
