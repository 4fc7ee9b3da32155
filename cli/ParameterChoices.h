#pragma once
// The choices a parameter offers (the names of its coded-value domain, as validation left it), for telling a
// user which values a refused one could have been.

#include <string>
#include <vector>

#include "platform/gp/IGPParameter.h"

namespace ncgp {

// The names of the parameter's coded-value domain in its order; empty without such a domain.
std::vector<std::string> OfferedChoices(IGPParameter* parameter);
// The offered choices when the parameter's value, or an entry of its list, is not among them; empty when it
// is, when the parameter has no value or none are offered, and for a value table (whose domain describes its
// columns).
std::vector<std::string> ChoicesMissed(IGPParameter* parameter);
// "a | b | c", as help shows a parameter's choices.
std::string JoinChoices(const std::vector<std::string>& choices);

}  // namespace ncgp
