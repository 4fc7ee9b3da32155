/*
 * Turns an NcML document into a list of edits and replays them on a file's metadata. Load and
 * Parse hand the text to NcMLParser::Run, which checks it and converts the supported children of
 * the root into operations in document order. ApplyTo later walks that list and changes an
 * NcSchema in place, so an edit sees the names left by the edits before it. Malformed or
 * unsupported elements are refused while parsing, but a new variable that is not a scalar is
 * refused when applied, since only then is it known whether the file already has it.
 */
#include "platform/dsg/NcMLDocument.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <type_traits>
#include <utility>

#include "platform/dsg/DsgException.h"
#include "platform/ncio/NcTypeDispatch.h"

namespace VornNetCDFDSG {

namespace {

// Drops a namespace prefix, so "nc:variable" and "variable" are treated alike; the namespace
// itself is not compared. The view points into the node's name and must not outlive the XML
// document.
std::string_view LocalName(const pugi::xml_node& node) {
    std::string_view name = node.name();
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Matches without regard to case and leaves the output untouched when the name is unknown. As in
// classic NetCDF, "long" means a 32-bit integer; 64 bits need "int64".
bool ParseType(std::string_view text, nc_type& type) {
    const std::string t = ToLower(text);
    struct Entry {
        const char* name;
        nc_type type;
    };
    static const Entry kTypes[] = {
        {"string", NC_STRING}, {"char", NC_CHAR},     {"byte", NC_BYTE},     {"ubyte", NC_UBYTE},
        {"short", NC_SHORT},   {"ushort", NC_USHORT}, {"int", NC_INT},       {"uint", NC_UINT},
        {"long", NC_INT},      {"int64", NC_INT64},   {"uint64", NC_UINT64}, {"float", NC_FLOAT},
        {"double", NC_DOUBLE},
    };
    for (const Entry& e : kTypes) {
        if (t == e.name) {
            type = e.type;
            return true;
        }
    }
    return false;
}

// An empty separator splits on runs of whitespace and yields no empty tokens, so blank text gives
// an empty list. A given separator is matched literally and keeps empty tokens: "1, ,2" split on
// "," gives "1", "" and "2".
std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> out;
    if (separator.empty()) {
        std::istringstream in{std::string(text)};
        std::string token;
        while (in >> token) out.push_back(token);
        return out;
    }
    size_t pos = 0;
    while (true) {
        const size_t next = text.find(separator, pos);
        std::string token(
            text.substr(pos, next == std::string_view::npos ? std::string_view::npos : next - pos));
        // Blanks around a token are trimmed because the number parsers require the whole token to
        // be consumed.
        const size_t b = token.find_first_not_of(" \t\r\n");
        const size_t e = token.find_last_not_of(" \t\r\n");
        out.push_back(b == std::string::npos ? std::string() : token.substr(b, e - b + 1));
        if (next == std::string_view::npos) break;
        pos = next + separator.size();
    }
    return out;
}

// Works by exclusion, so it holds just for the types ParseType can produce.
bool IsIntegerType(nc_type type) {
    return type != NC_FLOAT && type != NC_DOUBLE && type != NC_CHAR && type != NC_STRING;
}

// Parses an integer written in decimal and checks that it fits the type.
bool ParseInteger(const std::string& token, nc_type type, long double& out) {
    if (token.empty()) return false;
    errno = 0;
    char* end = nullptr;
    if (type == NC_UINT64) {
        // strtoull accepts a minus sign and wraps the result, so "-1" would otherwise become the
        // largest 64-bit value.
        if (token.find('-') != std::string::npos) return false;
        const unsigned long long v = std::strtoull(token.c_str(), &end, 10);
        if (end == token.c_str() || *end != '\0' || errno == ERANGE) return false;
        out = static_cast<long double>(v);
        return true;
    }
    const long long v = std::strtoll(token.c_str(), &end, 10);
    // The whole token must be consumed, so "12.0" and "1e3" are refused although they denote whole
    // numbers. ERANGE catches values beyond 64 bits, which strtoll clamps.
    if (end == token.c_str() || *end != '\0' || errno == ERANGE) return false;
    const auto [lo, hi] = ncio::VisitNcNumber(
        type,
        []<typename T>() -> std::pair<long long, long long> {
            // Types of up to four bytes, signed or unsigned, have limits that fit in a long long.
            // For a byte the range is -128 to 127, so "200" is refused; wider types need no check
            // beyond the one strtoll made.
            if constexpr (std::is_integral_v<T> && sizeof(T) <= 4)
                return {std::numeric_limits<T>::min(), std::numeric_limits<T>::max()};
            return {std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()};
        },
        []() -> std::pair<long long, long long> {
            return {std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()};
        });
    if (v < lo || v > hi) return false;
    out = static_cast<long double>(v);
    return true;
}

const char* TypeName(nc_type type) {
    const bool integer = ncio::IsNcNumber(type) && type != NC_FLOAT && type != NC_DOUBLE;
    return integer ? ncio::NcTypeName(type) : "number";
}

}  // namespace

class NcMLParser {
  public:
    explicit NcMLParser(std::string sourceName) : source_(std::move(sourceName)) {}

    [[noreturn]] void Fail(const std::string& cause) const { throw VornDSG::Exception(source_, cause); }

    // Fills the part of out that matches the type. Text is kept whole, blanks included, and the
    // separator plays no part; numbers are split into tokens and the first bad token throws, with
    // owner naming the culprit in the message.
    void ParseValue(const std::string& owner, nc_type type, std::string_view text, std::string_view separator,
                    NcAttribute& out) const {
        out.type = type;
        if (type == NC_STRING || type == NC_CHAR) {
            // Both text types are stored as NC_CHAR with a single text, so NcAttribute::Text
            // returns it unchanged.
            out.type = NC_CHAR;
            out.text = std::string(text);
            return;
        }
        for (const std::string& token : Split(text, separator)) {
            errno = 0;
            char* end = nullptr;
            const long double v = std::strtold(token.c_str(), &end);
            // errno is cleared before the call because strtold sets it on a range error but does
            // not reset it on success. An empty token, as between two adjacent separators, is an
            // error and not a missing value.
            if (token.empty() || end == token.c_str() || *end != '\0' || errno == ERANGE) {
                Fail("NcML value \"" + token + "\" of " + owner + " is not a number");
            }
            if (IsIntegerType(type)) {
                long double exact = 0;
                // Integers are parsed again from the token so that their value does not pass
                // through floating-point rounding and fractions are refused.
                if (!ParseInteger(token, type, exact)) {
                    Fail("NcML value \"" + token + "\" of " + owner + " is not an integer of type " +
                         TypeName(type));
                }
                out.numbers.push_back(exact);
                continue;
            }
            out.numbers.push_back(v);
        }
        // Reached with no numbers when the text is blank and split on whitespace.
        if (out.numbers.empty()) Fail("NcML " + owner + " has no value");
    }

    // An absent type attribute gives the fallback, but an unknown type name throws.
    nc_type TypeOf(const pugi::xml_node& node, nc_type fallback) const {
        const pugi::xml_attribute t = node.attribute("type");
        if (!t) return fallback;
        nc_type type = fallback;
        if (!ParseType(t.value(), type)) {
            Fail(std::string("NcML type \"") + t.value() + "\" of " + node.attribute("name").value() +
                 " is not a NetCDF type");
        }
        return type;
    }

    // Without a value the element can only be a rename, so it must then carry an orgName. With
    // both, the attribute is renamed and its value replaced.
    NcMLDocument::AttributeOp Attribute(const pugi::xml_node& node) const {
        NcMLDocument::AttributeOp op;
        op.name = node.attribute("name").value();
        op.orgName = node.attribute("orgName").value();
        if (op.name.empty()) Fail("NcML attribute without a name");
        const pugi::xml_attribute value = node.attribute("value");
        if (value) {
            op.hasValue = true;
            op.value.name = op.name;
            ParseValue("attribute " + op.name, TypeOf(node, NC_STRING), value.value(),
                       node.attribute("separator").value(), op.value);
        } else if (op.orgName.empty()) {
            Fail("NcML attribute " + op.name + " has neither a value nor an orgName");
        }
        return op;
    }

    NcMLDocument::VariableOp Variable(const pugi::xml_node& node) const {
        NcMLDocument::VariableOp op;
        op.name = node.attribute("name").value();
        op.orgName = node.attribute("orgName").value();
        if (op.name.empty()) Fail("NcML variable without a name");
        // Must be set before the children are visited, since a values element is parsed according
        // to this type.
        op.type = TypeOf(node, NC_STRING);
        op.shape = node.attribute("shape").value();
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            const std::string_view kind = LocalName(child);
            if (kind == "attribute") {
                op.attributes.push_back(Attribute(child));
            } else if (kind == "remove") {
                op.removedAttributes.emplace_back(child.attribute("name").value());
            } else if (kind == "values") {
                // Refused outright, because the element's text would not hold the numbers that
                // start and increment describe.
                if (child.attribute("start") || child.attribute("increment")) {
                    Fail("NcML values of variable " + op.name +
                         " given by start and increment are not supported");
                }
                op.hasValues = true;
                ParseValue("variable " + op.name, op.type, child.text().get(),
                           child.attribute("separator").value(), op.values);
            } else if (kind == "logicalSection" || kind == "logicalSlice" || kind == "logicalReduce") {
                // These elements would change which data the variable shows, which a metadata
                // overlay cannot do.
                Fail("NcML " + std::string(kind) + " of variable " + op.name + " is not supported");
            }
        }
        return op;
    }

    std::shared_ptr<NcMLDocument> Run(std::string_view xml) const {
        pugi::xml_document doc;
        // parse_default leaves DOCTYPE unprocessed: no entity of the document is ever defined or expanded.
        const unsigned options = pugi::parse_default & ~pugi::parse_doctype;
        // pugixml parses its own copy of the buffer, so xml stays unchanged and can be stored
        // below as the document's content.
        const pugi::xml_parse_result result =
            doc.load_buffer(xml.data(), xml.size(), options, pugi::encoding_utf8);
        if (!result) {
            Fail(std::string("NcML is not well-formed XML (") + result.description() + " at offset " +
                 std::to_string(result.offset) + ")");
        }
        const pugi::xml_node root = doc.document_element();
        if (LocalName(root) != "netcdf") Fail("NcML document's root element is not \"netcdf\"");
        // The constructor is private and open to this class as a friend, which rules out
        // std::make_shared.
        std::shared_ptr<NcMLDocument> out(new NcMLDocument());
        out->sourceName_ = source_;
        out->content_ = std::string(xml);
        for (const pugi::xml_node& node : root.children()) {
            if (node.type() != pugi::node_element) continue;
            // Elements with other names are passed over silently. Aggregation, group and explicit
            // stop the parse instead, since ignoring them would give the document a different
            // meaning.
            const std::string_view kind = LocalName(node);
            if (kind == "attribute") {
                out->ops_.emplace_back(Attribute(node));
            } else if (kind == "variable") {
                out->ops_.emplace_back(Variable(node));
            } else if (kind == "dimension") {
                NcMLDocument::DimensionOp op{node.attribute("name").value(),
                                             node.attribute("orgName").value()};
                if (op.name.empty()) Fail("NcML dimension without a name");
                out->ops_.emplace_back(op);
            } else if (kind == "remove") {
                NcMLDocument::RemoveOp op{node.attribute("name").value(),
                                          ToLower(node.attribute("type").value())};
                // The type is mandatory: an absent one reads as an empty string and is refused
                // here. It was lowered first, so "Variable" is accepted.
                if (op.kind != "attribute" && op.kind != "variable" && op.kind != "dimension") {
                    Fail("NcML remove of " + op.name + " has type \"" + op.kind +
                         "\", not attribute, variable or dimension");
                }
                out->ops_.emplace_back(op);
            } else if (kind == "aggregation") {
                Fail("NcML aggregation is not supported; give the files as inputs instead");
            } else if (kind == "group") {
                Fail("NcML groups are not supported");
            } else if (kind == "explicit") {
                Fail("NcML \"explicit\" documents are not supported");
            }
        }
        return out;
    }

  private:
    std::string source_;
};

std::shared_ptr<NcMLDocument> NcMLDocument::Load(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are, so the offset in a parse error matches the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw VornDSG::Exception(path.string(), "NcML document cannot be read");
    std::ostringstream content;
    content << in.rdbuf();
    return NcMLParser(path.string()).Run(content.str());
}

std::shared_ptr<NcMLDocument> NcMLDocument::Parse(std::string_view xml, const std::string& sourceName) {
    return NcMLParser(sourceName).Run(xml);
}

namespace {

// Handles four cases: set by name, rename, rename with a new value, and a rename whose source is
// missing. Lookups are exact, so an edit to "units" does not touch "Units".
void ApplyAttribute(const NcMLDocument::AttributeOp& op, std::vector<NcAttribute>& atts) {
    int index = FindByName(atts, op.orgName.empty() ? op.name : op.orgName);
    if (!op.orgName.empty()) {
        // A pure rename of an attribute the file lacks does nothing. If a value is given, it falls
        // through and the value is set under the new name.
        if (index < 0 && !op.hasValue) return;
        if (index >= 0) atts[static_cast<size_t>(index)].name = op.name;
    }
    if (!op.hasValue) return;
    // Reached with a negative index after a missing orgName; an attribute that already has the new
    // name is replaced, not duplicated.
    if (index < 0) index = FindByName(atts, op.name);
    if (index >= 0) {
        atts[static_cast<size_t>(index)] = op.value;
    } else {
        atts.push_back(op.value);
    }
}

void RemoveAttribute(const std::string& name, std::vector<NcAttribute>& atts) {
    const int index = FindByName(atts, name);
    if (index >= 0) atts.erase(atts.begin() + index);
}

// Finds the variable by its old name, or creates it, then applies the name and attribute edits to
// it. An existing variable keeps its type, dimensions and data; the type, shape and values of the
// operation matter only for a new one.
void ApplyVariable(const NcMLDocument::VariableOp& op, NcSchema& schema, const std::string& source) {
    int index = schema.FindVarExact(op.orgName.empty() ? op.name : op.orgName);
    if (index < 0) {
        // An unknown variable without values is taken as an edit meant for other files and
        // skipped.
        if (!op.hasValues) return;
        // A char variable of one dimension is a single text, which a scalar string holds.
        const size_t dims = Split(op.shape, "").size();
        const bool isText = op.type == NC_CHAR || op.type == NC_STRING;
        if (dims > (isText ? 1u : 0u) || op.values.numbers.size() > 1) {
            throw VornDSG::Exception(source, "NcML variable " + op.name +
                                                 " is new and not a scalar; only scalar new variables "
                                                 "(no shape, one value) are supported");
        }
        NcVariableInfo var;
        var.name = op.name;
        // Both text types end up as NC_STRING with one entry in textValues. The variable's dims
        // stay empty and its varid stays -1, which makes NcFile::Read take the values from the
        // schema.
        var.type = op.type == NC_STRING ? NC_CHAR : op.type;
        if (var.type == NC_CHAR) {
            var.type = NC_STRING;
            var.textValues.push_back(op.values.text);
        } else {
            var.values = op.values.numbers;
        }
        schema.vars.push_back(std::move(var));
        index = static_cast<int>(schema.vars.size()) - 1;
    }
    // Taken after the push_back, which may reallocate the vector and would leave an earlier
    // reference dangling.
    NcVariableInfo& var = schema.vars[static_cast<size_t>(index)];
    var.name = op.name;
    // Removals run before additions whatever their order in the document, so removing and setting
    // the same attribute in one variable leaves the new value.
    for (const std::string& removed : op.removedAttributes) RemoveAttribute(removed, var.atts);
    for (const NcMLDocument::AttributeOp& att : op.attributes) ApplyAttribute(att, var.atts);
}

void ApplyDimension(const NcMLDocument::DimensionOp& op, NcSchema& schema) {
    const int index = schema.FindDimExact(op.orgName.empty() ? op.name : op.orgName);
    if (index >= 0) schema.dims[static_cast<size_t>(index)].name = op.name;
}

// Attributes removed here are global ones; those of a variable are removed through its own
// operation. A name that is not found changes nothing.
void ApplyRemove(const NcMLDocument::RemoveOp& op, NcSchema& schema) {
    if (op.kind == "attribute") {
        RemoveAttribute(op.name, schema.globals);
    } else if (op.kind == "variable") {
        const int index = schema.FindVarExact(op.name);
        if (index >= 0) schema.vars.erase(schema.vars.begin() + index);
    } else {
        const int index = schema.FindDimExact(op.name);
        if (index < 0) return;
        for (const NcVariableInfo& var : schema.vars) {
            for (int d : var.dims) {
                // Uses are checked at this point in the list, so a dimension can be removed once
                // the variables using it have been removed by earlier operations.
                if (d == index) return;  // still in use: a variable cannot lose a dimension
            }
        }
        // Marked and not erased, because variables refer to dimensions by position and erasing one
        // would shift the later indexes.
        schema.dims[static_cast<size_t>(index)].removed = true;
    }
}

}  // namespace

// Values are copied out of the operations, so one document can be applied to many schemas. If an
// operation throws, the edits made before it remain in the schema.
void NcMLDocument::ApplyTo(NcSchema& schema) const {
    for (const Op& op : ops_) {
        std::visit(
            [&](const auto& o) {
                using T = std::decay_t<decltype(o)>;
                if constexpr (std::is_same_v<T, AttributeOp>) {
                    ApplyAttribute(o, schema.globals);
                } else if constexpr (std::is_same_v<T, VariableOp>) {
                    ApplyVariable(o, schema, sourceName_);
                } else if constexpr (std::is_same_v<T, DimensionOp>) {
                    ApplyDimension(o, schema);
                } else {
                    ApplyRemove(o, schema);
                }
            },
            op);
    }
}

}  // namespace VornNetCDFDSG
