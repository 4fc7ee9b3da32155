/*
 * Clones a value through IClone and asks the copy for IGPValue; if either step fails, the caller
 * shares the original object.
 */
#include "platform/gp/GPValueCopy.h"

#include "platform/gp/IClone.h"

namespace GPValueCopy {

ComPtr<IGPValue> Of(IGPValue* value) {
    auto clone = ComPtr<IClone>::QueryFrom(value);
    ComPtr<IClone> copy;
    if (clone && SUCCEEDED(clone->Clone(copy.Put())) && copy) {
        auto result = ComPtr<IGPValue>::QueryFrom(copy);
        if (result) return result;
    }
    return ComPtr<IGPValue>(value);
}

}  // namespace GPValueCopy
