// ncgp, the command-line host of the tool module.

#include <iostream>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/StandardOutput.h"
#include "cli/ToolCatalog.h"
#include "cli/ToolModule.h"
#include "platform/com/Registry.h"
#include "platform/com/ReplacingFileWriter.h"

namespace {

int Dispatch(const ncgp::CommandLine& line, const ncgp::ToolModule& module) {
    if (line.command == "register") return ncgp::RegisterModule(line, module, false);
    if (line.command == "unregister") return ncgp::RegisterModule(line, module, true);
    if (line.command == "show") return ncgp::ShowLayer(line);
    if (line.command == "add") return ncgp::AddLayer(line);
    ncgp::ToolCatalog catalog(module);
    std::string error;
    if (!catalog.Load(&error)) {
        // Registering is what loads the module for a listing.
        std::cerr << "ncgp: " << (module.LoadFailure().empty() ? error : module.LoadFailure()) << "\n";
        return ncgp::kExitFailure;
    }
    if (line.command == "list") return ncgp::ListTools(line, catalog, module);
    if (line.command == "help") return ncgp::HelpTool(line, catalog);
    return ncgp::RunTool(line, catalog);
}

bool IsCommand(const std::string& command) {
    return command == "list" || command == "help" || command == "run" || command == "show" ||
           command == "add" || command == "register" || command == "unregister";
}

int Main(int argc, char** argv) {
    std::string error;
    const auto line = ncgp::ParseCommandLine(argc, argv, &error);
    if (!line) {
        std::cerr << "ncgp: " << error << "\n\n" << ncgp::UsageText();
        return ncgp::kExitUsage;
    }
    if (line->help) {
        std::cout << ncgp::UsageText();
        return ncgp::kExitSuccess;
    }
    if (!IsCommand(line->command)) {
        std::cerr << "ncgp: unknown command \"" << line->command << "\"\n\n" << ncgp::UsageText();
        return ncgp::kExitUsage;
    }
    ncgp::ToolModule module;
    const std::string path = line->modulePath.empty() ? ncgp::ToolModule::DefaultPath() : line->modulePath;
    // A listing takes the tools of a registered module from the registry and loads nothing; every other
    // command loads the module first, so that one that cannot be loaded is named before anything is done.
    if (!module.Locate(path, &error) || (line->command != "list" && !module.Load(&error))) {
        std::cerr << "ncgp: " << error << "\n";
        return ncgp::kExitFailure;
    }
    // Every tool, parameter and message is released when Dispatch returns.
    const int status = Dispatch(*line, module);
    if (module.IsLoaded() && module.CanUnloadNow() != S_OK) {
        std::cerr << "ncgp: internal error: the tool module still has live objects at exit\n";
        return status == ncgp::kExitSuccess ? ncgp::kExitFailure : status;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    ncgp::StandardOutput output;
    InstallTemporaryCleanup();
    const int status = Main(argc, argv);
    std::string error;
    if (output.Written(&error)) return status;
    std::cerr << "ncgp: " << error << "\n";
    return status == ncgp::kExitSuccess ? ncgp::kExitFailure : status;
}
