#pragma once
// The rules of the internal validation, applied to each parameter in order until one finds a problem. Later
// areas add their rules with GPValidationRules::Add.

#include <string>

#include "platform/com/ComPtr.h"
#include "platform/gp/IGPDataType.h"
#include "platform/gp/IGPDomain.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IGPParameter.h"
#include "platform/gp/IGPValue.h"

// What a rule sees of one parameter.
struct GPValidationContext {
    LONG index;
    LONG direction;      // GPParameterDirection
    LONG parameterType;  // GPParameterType
    ComPtr<IGPDataType> dataType;
    ComPtr<IGPDomain> domain;
    ComPtr<IGPValue> value;  // null when the parameter has none
    bool empty;
    IGPEnvironmentManager* environment;  // may be null
    IGPEnvironmentPaths* paths;          // may be null
    IGPEnvironmentNames* names;          // may be null
    bool overwrite;
};

struct GPValidationResult {
    enum Outcome { Pass, Stop, Fail } outcome = Pass;
    LONG number = 0;  // host message number of a failure (level 100)
    std::u16string text1, text2;

    static GPValidationResult Passed() { return {}; }
    // The parameter is fine and later rules need not look at it.
    static GPValidationResult Done() { return {Stop, 0, {}, {}}; }
    static GPValidationResult Failed(LONG number, std::u16string text1 = {}, std::u16string text2 = {}) {
        return {Fail, number, std::move(text1), std::move(text2)};
    }
};

using GPValidationRule = GPValidationResult (*)(const GPValidationContext& context);

namespace GPValidationRules {
// Appends a rule after the framework's own (required, data type, domain, inputs exist, outputs writable).
void Add(GPValidationRule rule);
// Runs the rules in order: the first failure, or a pass.
GPValidationResult Run(const GPValidationContext& context);
}  // namespace GPValidationRules
