// The export writes into a copy of the player, beside the output, with the system's
// resource update calls, checks what they wrote, and only then moves it into place: a
// failure anywhere leaves no half-written program.
#include "runner/export.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>

#include "core/file_bundle.h"
#include "core/script_file.h"
#include "core/syntax_check.h"
#include "core/wide_text.h"
#include "export/export_files.h"
#include "export/pe_image.h"
#include "export/program_resources.h"
#include "export/player_resources.h"
#include "torvale_version.h"

namespace {

const char kExportUsage[] =
    "usage: torvale-run --export OUT.exe [--icon FILE] [--arch win64|win32] [--include GLOB]... [--hide-output]\n"
    "                   SCRIPT.lua";
const WORD kLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

struct ExportOptions {
    std::string out, icon, arch, script;
    std::vector<std::string> includes;
    bool hideOutput = false;
};

// A failure the user is told of, with the exit status it gives.
struct ExportFailure {
    std::string text;
    int status;
};

ExportFailure Failed(const std::string& text) { return {"torvale-run: " + text, 1}; }

bool ParseExportOptions(const std::vector<std::string>& args, ExportOptions& options, std::string& problem) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string* value = arg == "--export" ? &options.out : arg == "--icon" ? &options.icon
                             : arg == "--arch" ? &options.arch : nullptr;
        if (value != nullptr || arg == "--include") {
            if (i + 1 >= args.size()) return problem = arg + " needs a value", false;
            if (value != nullptr)
                *value = args[++i];
            else
                options.includes.push_back(args[++i]);
        } else if (arg == "--hide-output") {
            options.hideOutput = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return problem = "unknown option " + arg, false;
        } else if (options.script.empty()) {
            options.script = arg;
        } else {
            return problem = "only one script can be exported", false;
        }
    }
    if (options.arch.empty()) options.arch = sizeof(void*) == 8 ? "win64" : "win32";
    if (options.arch != "win64" && options.arch != "win32") return problem = "--arch is win64 or win32", false;
    if (options.out.empty()) return problem = "--export needs the program's file name", false;
    if (options.script.empty()) return problem = "no script given", false;
    return true;
}

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

// The player of the architecture asked for, beside this program: torvale-player-ARCH.exe,
// or torvale-player.exe for this program's own.
std::wstring FindPlayer(const std::string& arch) {
    std::wstring folder = FolderOf(ProgramPath());
    std::wstring named = folder + L"\\torvale-player-" + WideFromUtf8(arch) + L".exe";
    if (PathExists(Utf8FromWide(named))) return named;
    bool own = arch == (sizeof(void*) == 8 ? "win64" : "win32");
    std::wstring plain = folder + L"\\torvale-player.exe";
    return own && PathExists(Utf8FromWide(plain)) ? plain : std::wstring();
}

// Whether a running process was started from `path`.
bool IsRunningProgram(const std::wstring& path) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    bool running = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !running; more = Process32NextW(snapshot, &entry)) {
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (process == nullptr) continue;
        wchar_t image[32768];
        DWORD length = 32768;
        if (QueryFullProcessImageNameW(process, 0, image, &length)) running = SamePath(image, path);
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return running;
}

std::string RelativeName(const std::wstring& folder, const std::wstring& path) {
    std::string name = Utf8FromWide(path.substr(folder.size() + 1));
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// Every file under `folder`, as names relative to `root` with '/' between folders.
void ListFiles(const std::wstring& root, const std::wstring& folder, std::vector<std::string>& names) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring path = folder + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ListFiles(root, path, names);
        else
            names.push_back(RelativeName(root, path));
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// The script first, then the files of its folder the rules choose, each read whole.
bool CollectFiles(const ExportOptions& options, const std::wstring& script, const std::wstring& out,
                  BundleContents& contents, ExportFailure& failure) {
    std::wstring root = FolderOf(script);
    std::string scriptName = RelativeName(root, script);
    contents.script = scriptName;
    std::vector<std::string> names;
    ListFiles(root, root, names);
    std::sort(names.begin(), names.end());
    names.insert(names.begin(), scriptName);
    uint64_t total = 0;
    for (const std::string& name : names) {
        bool chosen = IsEmbeddedKind(name) || std::any_of(options.includes.begin(), options.includes.end(),
                                                          [&](const std::string& p) { return MatchesPattern(p, name); });
        std::wstring path = root + L"\\" + WideFromUtf8(name);
        if (!chosen || SamePath(path, out) || (&name != &names[0] && name == scriptName)) continue;
        BundleFile file{name, {}};
        if (!ReadScriptFile(Utf8FromWide(path), file.bytes)) return failure = Failed("cannot read " + Utf8FromWide(path)), false;
        total += file.bytes.size();
        if (total > kMaxExportBytes)
            return failure = Failed("the files to embed come to more than 100 MB; leave some out"), false;
        contents.files.push_back(std::move(file));
    }
    return true;
}

bool Update(HANDLE update, WORD type, const wchar_t* name, std::string bytes) {
    return UpdateResourceW(update, MAKEINTRESOURCEW(type), name, kLanguage, &bytes[0], static_cast<DWORD>(bytes.size()));
}

// The copy's resources, written afresh: the player's manifest, its icon or the one given,
// the version and the files. False when the system refuses any of them.
bool WriteResources(const std::wstring& copy, const std::string& player, const PeImage& playerImage,
                    const std::string& bundle, const std::string& version, const IconResources* icon) {
    const WORD kIcon = 3, kGroupIcon = 14, kVersion = 16, kManifest = 24, kData = 10;
    HANDLE update = BeginUpdateResourceW(copy.c_str(), TRUE);
    if (update == nullptr) return false;
    bool ok = true;
    for (WORD type : {kManifest, kIcon, kGroupIcon}) {
        if (icon != nullptr && type != kManifest) continue;
        for (uint16_t id : PeResourceNumbers(player, playerImage, PeResourceId{type, nullptr})) {
            std::string data;
            ok = ok && FindPeResource(player, playerImage, PeResourceId{type, nullptr}, PeResourceId{id, nullptr}, data) &&
                 Update(update, type, MAKEINTRESOURCEW(id), data);
        }
    }
    if (icon != nullptr) {
        ok = ok && Update(update, kGroupIcon, MAKEINTRESOURCEW(IDI_PLAYER), icon->group);
        for (size_t i = 0; ok && i < icon->pictures.size(); ++i)
            ok = Update(update, kIcon, MAKEINTRESOURCEW(1 + i), icon->pictures[i]);
    }
    ok = ok && Update(update, kVersion, MAKEINTRESOURCEW(1), version) && Update(update, kData, PLAYER_FILES_NAME, bundle);
    return EndUpdateResourceW(update, !ok) && ok;
}

bool Export(const ExportOptions& options, ExportFailure& failure) {
    std::string bytes;
    if (!ReadScriptFile(options.script, bytes)) return failure = Failed("cannot read " + options.script), false;
    std::string text = ScriptTextFromFile(bytes).text;
    SyntaxProblem syntax;
    if (!CheckSyntax(text, &syntax)) {
        std::string position = syntax.line > 0 ? ":" + std::to_string(syntax.line) : std::string();
        return failure = Failed("the script has an error, so it was not exported:\n" + options.script + position + ": " +
                                syntax.message),
               false;
    }
    IconResources icon;
    if (!options.icon.empty()) {
        std::string iconBytes, problem;
        if (!ReadScriptFile(options.icon, iconBytes)) return failure = Failed("cannot read the icon " + options.icon), false;
        if (!IconFromFile(iconBytes, 1, icon, &problem))
            return failure = Failed("the icon " + options.icon + " cannot be used: " + problem), false;
    }
    std::wstring out = FullPath(WideFromUtf8(options.out)), script = FullPath(WideFromUtf8(options.script));
    std::wstring playerPath = FindPlayer(options.arch);
    if (playerPath.empty()) return failure = Failed("the " + options.arch + " player is not beside torvale-run"), false;
    if (SamePath(out, script)) return failure = Failed("the program cannot replace its own script"), false;
    if (SamePath(out, playerPath) || SamePath(out, ProgramPath()))
        return failure = Failed("the program cannot replace Torvale's own " + Utf8FromWide(out)), false;
    if (IsRunningProgram(out)) return failure = Failed(Utf8FromWide(out) + " is running; close it first"), false;

    std::string player;
    PeImage playerImage;
    std::string problem;
    if (!ReadScriptFile(Utf8FromWide(playerPath), player) || !ReadPeImage(player, playerImage, &problem) ||
        playerImage.imageEnd != player.size())
        return failure = Failed("the player " + Utf8FromWide(playerPath) + " is damaged"), false;
    BundleContents contents;
    contents.hideOutput = options.hideOutput;
    if (!CollectFiles(options, script, out, contents, failure)) return false;
    std::string bundle = PackFileBundle(contents);
    std::string title = ScriptTitle(text);
    std::string fileName = Utf8FromWide(out.substr(out.find_last_of(L'\\') + 1));
    if (title.empty()) title = fileName.substr(0, fileName.find_last_of('.'));

    // Written beside the program and put in its place only once it is whole and checked.
    std::wstring copy = out + L".~exporting";
    if (!WriteScriptFile(Utf8FromWide(copy), player)) return failure = Failed("cannot write " + Utf8FromWide(out)), false;
    bool written = WriteResources(copy, player, playerImage, bundle, VersionResource(title, fileName, TORVALE_VERSION),
                                  options.icon.empty() ? nullptr : &icon);
    std::string result, carried;
    PeImage image;
    bool checked = written && ReadScriptFile(Utf8FromWide(copy), result) && ReadPeImage(result, image, &problem) &&
                   image.imageEnd == result.size() &&
                   FindPeResource(result, image, PeResourceId{10, nullptr}, PeResourceId{0, "TORVALE_FILES"}, carried) &&
                   carried == bundle;
    if (!checked || !MoveFileExW(copy.c_str(), out.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(copy.c_str());
        return failure = Failed(!written   ? "the system could not write the program's resources"
                                : !checked ? "the program came out damaged; nothing was written"
                                           : "cannot write " + Utf8FromWide(out)),
               false;
    }
    return true;
}

}  // namespace

bool IsExportCommand(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--export") != args.end();
}

int RunExport(const std::vector<std::string>& args, const std::function<void(const std::string&)>& say) {
    ExportOptions options;
    std::string problem;
    if (!ParseExportOptions(args, options, problem)) {
        say("torvale-run: " + problem + "\n" + kExportUsage + "\n");
        return 3;
    }
    ExportFailure failure;
    if (!Export(options, failure)) {
        say(failure.text + "\n");
        return failure.status;
    }
    return 0;
}
