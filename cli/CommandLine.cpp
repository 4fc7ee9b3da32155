/*
 * Turns argv into a CommandLine in one left-to-right pass, and holds the usage text.
 * ParseCommandLine sorts the arguments into the command, its arguments and the options; IsOption
 * recognises an option that carries a value in either spelling, and TakeOptionValue fetches that
 * value, moving the loop's index when it is a separate argument. The first bad option ends the
 * pass with nullopt and a reason in the caller's error string, which must not be null. Whether the
 * command exists, or an option suits it, is not judged here.
 */
#include "cli/CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace ncgp {

namespace {

// The value of an option given as "--name VALUE" or "--name=VALUE"; advances i past it.
bool TakeOptionValue(const std::string& option, const std::string& arg, int argc, char** argv, int* i,
                     std::string* value, std::string* error) {
    // For "--rows=5" the character at index 6 is '=', so the value is "5". "--rows=" succeeds with
    // an empty value, which is left to the caller to judge.
    if (arg.size() > option.size() && arg[option.size()] == '=') {
        *value = arg.substr(option.size() + 1);
        return true;
    }
    // The next argument is taken as it stands, even one that begins with "--". The index stops on
    // the value, so the loop's own increment moves past it.
    if (*i + 1 >= argc) {
        *error = "option " + option + " needs a value";
        return false;
    }
    *value = argv[++*i];
    return true;
}

// The prefix alone is not enough: "--mapping" must not pass for "--map", so the name has to end
// there or be followed by '='.
bool IsOption(const std::string& arg, const char* name) {
    const std::size_t n = std::strlen(name);
    return arg.compare(0, n, name) == 0 && (arg.size() == n || arg[n] == '=');
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(int argc, char** argv, std::string* error) {
    CommandLine line;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Only a double dash marks an option, so "-" and "-5" count as ordinary arguments.
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            if (line.command.empty()) {
                line.command = arg;
            } else {
                line.arguments.push_back(arg);
            }
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--overwrite") {
            // Flags are compared whole, so "--overwrite=1" ends up as an unknown option.
            line.overwrite = true;
        } else if (arg == "--help") {
            line.help = true;
        } else if (arg == "--json") {
            line.json = true;
        } else if (IsOption(arg, "--map")) {
            // A repeated option overwrites the earlier value; only --env collects.
            if (!TakeOptionValue("--map", arg, argc, argv, &i, &line.mapFile, error)) return std::nullopt;
        } else if (IsOption(arg, "--png")) {
            if (!TakeOptionValue("--png", arg, argc, argv, &i, &line.pngFile, error)) return std::nullopt;
        } else if (IsOption(arg, "--rows")) {
            std::string rows;
            if (!TakeOptionValue("--rows", arg, argc, argv, &i, &rows, error)) return std::nullopt;
            char* end = nullptr;
            // strtol reports overflow through errno but does not clear it on success, so an old
            // error would refuse a good number.
            errno = 0;
            const long n = std::strtol(rows.c_str(), &end, 10);
            // "12x" leaves end on the 'x'. An empty value would parse as 0 with end at the
            // terminator, hence its own test. Negatives are refused, which keeps -1 free to mean
            // "not given".
            if (rows.empty() || *end != 0 || errno != 0 || n < 0) {
                *error = "option --rows needs a whole number from 0, not \"" + rows + "\"";
                return std::nullopt;
            }
            line.rows = n;
        } else if (IsOption(arg, "--module")) {
            if (!TakeOptionValue("--module", arg, argc, argv, &i, &line.modulePath, error))
                return std::nullopt;
        } else if (IsOption(arg, "--env")) {
            std::string setting;
            if (!TakeOptionValue("--env", arg, argc, argv, &i, &setting, error)) return std::nullopt;
            // The split is at the first '=', so "a=b=c" gives the name "a" and the value "b=c". An
            // empty value is accepted, an empty name is not.
            const std::size_t eq = setting.find('=');
            if (eq == std::string::npos || eq == 0) {
                *error = "option --env needs NAME=VALUE, not \"" + setting + "\"";
                return std::nullopt;
            }
            line.environment.emplace_back(setting.substr(0, eq), setting.substr(eq + 1));
        } else {
            *error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    // --help excuses a missing command, but not a bad option, which has already returned above.
    if (line.command.empty() && !line.help) {
        *error = "no command given";
        return std::nullopt;
    }
    return line;
}

// The text is a string literal, so the caller must not free it. It is not derived from the parser:
// a new option has to be added in both places.
const char* UsageText() {
    return "usage: ncgp [options] COMMAND [ARGUMENTS]\n"
           "\n"
           "commands:\n"
           "  list                              the tools, with their display names\n"
           "  help TOOL [name=VALUE]...         the parameters of a tool; with values, as validating\n"
           "                                    them leaves them (choices from the input filled in)\n"
           "  run TOOL [VALUE | name=VALUE]...  validate, then execute a tool\n"
           "  show NAME [--rows N] [--png FILE] a layer kept in the map document (needs --map); a feature\n"
           "                                    layer or table view with its fields and first N rows (10);\n"
           "                                    --png draws the layer through its renderer, with a legend\n"
           "  add NAME FILE [VARIABLE]          add a multidimensional raster layer read through GDAL\n"
           "                                    to the map document (needs --map)\n"
           "  register | unregister             write or remove the module's registration\n"
           "\n"
           "options:\n"
           "  --env NAME=VALUE   set an environment (workspace, extent, ...); may be repeated\n"
           "  --overwrite        let tools overwrite existing outputs\n"
           "  --map FILE         the map document (JSON) that keeps the layers a run makes, and\n"
           "                     from which a later run takes a layer by name; created when missing\n"
           "  --json             print results as JSON\n"
           "  --help             print this text\n"
           "  --module PATH      load this tool module instead of the installed one\n"
           "\n"
           "Values: positional in parameter order or name=value; a multivalue is a;b;c; a value table is\n"
           "rows separated by ';', cells separated by blanks, a cell with blanks in single quotes.\n"
           "An output left empty takes the tool's default name. Without --map, the layers a run makes\n"
           "are not kept (ncgp says so on stderr) and inputs cannot name layers.\n"
           "The registry file is $NCGP_REGISTRY when set.\n";
}

}  // namespace ncgp
