// torvale-run --export: the options read, the script and the files its folder offers (the
// export's rules and the --include patterns) handed to the export.
#include "runner/export.h"

#include <algorithm>

#include "core/script_file.h"
#include "core/wide_text.h"
#include "exporter/program_export.h"

namespace {

const char kExportUsage[] =
    "usage: torvale-run --export OUT.exe [--icon FILE] [--arch win64|win32] [--include GLOB]... [--hide-output]\n"
    "                   SCRIPT.lua";

struct ExportOptions {
    std::string out, icon, arch, script;
    std::vector<std::string> includes;
    bool hideOutput = false;
};

// Stops at the first problem. A repeated option keeps its last value, except that each --include
// adds a pattern.
bool ParseExportOptions(const std::vector<std::string>& args, ExportOptions& options, std::string& problem) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string* value = arg == "--export" ? &options.out : arg == "--icon" ? &options.icon
                             : arg == "--arch" ? &options.arch : nullptr;
        // An --include leaves value null because it appends to a list instead of overwriting one
        // field. Either way ++i consumes the value, so the loop doesn't read it again as an option
        // or script.
        if (value != nullptr || arg == "--include") {
            if (i + 1 >= args.size()) return problem = arg + " needs a value", false;
            if (value != nullptr)
                *value = args[++i];
            else
                options.includes.push_back(args[++i]);
        } else if (arg == "--hide-output") {
            options.hideOutput = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is too short to count as an option and is taken as the script's name.
            return problem = "unknown option " + arg, false;
        } else if (options.script.empty()) {
            options.script = arg;
        } else {
            return problem = "only one script can be exported", false;
        }
    }
    // These checks wait until the loop ends, so options may come in any order. Without --arch the
    // export follows this program's own build: 8-byte pointers give win64.
    if (options.arch.empty()) options.arch = sizeof(void*) == 8 ? "win64" : "win32";
    if (options.arch != "win64" && options.arch != "win32") return problem = "--arch is win64 or win32", false;
    if (options.out.empty()) return problem = "--export needs the program's file name", false;
    if (options.script.empty()) return problem = "no script given", false;
    return true;
}

// Expects backslashes: "C:\a\b.lua" gives "C:\a". With none, find_last_of returns npos and the
// whole path comes back.
std::string FolderOf(const std::wstring& path) { return Utf8FromWide(path.substr(0, path.find_last_of(L'\\'))); }

// The export the options ask for; false with the problem when the script cannot be read.
bool RequestFor(const ExportOptions& options, ProgramExport& request, std::string& problem) {
    std::string bytes;
    if (!ReadScriptFile(options.script, bytes)) return problem = "Cannot read " + options.script + ".", false;
    // Made absolute before it is split, so a bare "main.lua" still yields a folder to list.
    std::wstring script = FullPath(WideFromUtf8(options.script));
    request.folder = FolderOf(script);
    request.script = Utf8FromWide(script.substr(script.find_last_of(L'\\') + 1));
    request.text = ScriptTextFromFile(bytes).text;
    // The size passed is that of the converted text, which can differ from the byte count on disk.
    for (const OfferedFile& file :
         OfferedFiles(request.script, request.text.size(), ListFolderFiles(request.folder), options.includes))
        request.files.push_back(file.name);
    request.out = Utf8FromWide(FullPath(WideFromUtf8(options.out)));
    request.icon = options.icon;
    request.arch = options.arch;
    request.hideOutput = options.hideOutput;
    return true;
}

}  // namespace

bool IsExportCommand(const std::vector<std::string>& args) {
    // Matches at any position. The runner's main asks this before its own ParseOptions, which
    // would reject --export as unknown.
    return std::find(args.begin(), args.end(), "--export") != args.end();
}

int RunExport(const std::vector<std::string>& args, const std::function<void(const std::string&)>& say) {
    ExportOptions options;
    std::string problem;
    if (!ParseExportOptions(args, options, problem)) {
        say("torvale-run: " + problem + "\n" + kExportUsage + "\n");
        return 3;
    }
    ProgramExport request;
    std::wstring program = ProgramPath();
    // The || skips the export when the script can't be read; whichever step fails has set the
    // problem printed below.
    if (!RequestFor(options, request, problem) || !ExportProgram(request, FolderOf(program), problem)) {
        say("torvale-run: " + problem + "\n");
        return 1;
    }
    return 0;
}
