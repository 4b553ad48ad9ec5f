// The program is a copy of the player whose resources are rewritten with the system's
// resource update calls; it is written beside the output, read back and checked, and only
// then moved into place.
#include "exporter/program_export.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>

#include "core/file_bundle.h"
#include "core/script_file.h"
#include "core/syntax_check.h"
#include "core/wide_text.h"
#include "export/pe_image.h"
#include "export/player_resources.h"
#include "export/program_resources.h"
#include "torvale_version.h"

namespace {

const WORD kLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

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

void ListFiles(const std::wstring& folder, const std::string& prefix, std::vector<FolderFile>& files) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        std::string relative = prefix + Utf8FromWide(name);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ListFiles(folder + L"\\" + name, relative + "/", files);
        else
            files.push_back({relative, (uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow});
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

std::string WindowsName(std::string name) {
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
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

// The script first, then the other files but the program itself, each read whole, within
// the limit.
bool CollectFiles(const ProgramExport& request, const std::wstring& out, BundleContents& contents,
                  std::string& problem) {
    contents.script = request.script;
    contents.files.push_back({request.script, request.text});
    uint64_t total = request.text.size();
    for (const std::string& name : request.files) {
        std::string path = request.folder + "\\" + WindowsName(name);
        if (name == request.script || SamePath(FullPath(WideFromUtf8(path)), out)) continue;
        BundleFile file{name, {}};
        if (!ReadScriptFile(path, file.bytes)) return problem = "Cannot read " + path + ".", false;
        total += file.bytes.size();
        problem = ExportSizeProblem(total);
        if (!problem.empty()) return false;
        contents.files.push_back(std::move(file));
    }
    return true;
}

}  // namespace

std::vector<FolderFile> ListFolderFiles(const std::string& folder) {
    std::vector<FolderFile> files;
    ListFiles(WideFromUtf8(folder), std::string(), files);
    return files;
}

// A build puts its player in runner\, beside the folders of the IDE and of the tests.
std::string FindPlayer(const std::string& arch, const std::string& programFolder) {
    std::vector<std::string> places = {programFolder + "\\torvale-player-" + arch + ".exe"};
    if (arch == (sizeof(void*) == 8 ? "win64" : "win32")) {
        places.push_back(programFolder + "\\torvale-player.exe");
        places.push_back(programFolder + "\\..\\runner\\torvale-player.exe");
    }
    for (const std::string& place : places)
        if (PathExists(place)) return Utf8FromWide(FullPath(WideFromUtf8(place)));
    return std::string();
}

bool ExportProgram(const ProgramExport& request, const std::string& programFolder, std::string& problem) {
    SyntaxProblem syntax;
    if (!CheckSyntax(request.text, &syntax)) {
        std::string position = syntax.line > 0 ? ":" + std::to_string(syntax.line) : std::string();
        problem = "The script has an error, so it was not exported:\n" + request.script + position + ": " +
                  syntax.message;
        return false;
    }
    IconResources icon;
    if (!request.icon.empty()) {
        std::string iconBytes, why;
        if (!ReadScriptFile(request.icon, iconBytes)) return problem = "Cannot read the icon " + request.icon + ".", false;
        if (!IconFromFile(iconBytes, 1, icon, &why))
            return problem = "The icon " + request.icon + " cannot be used: " + why + ".", false;
    }
    std::wstring out = FullPath(WideFromUtf8(request.out));
    std::string playerPath = FindPlayer(request.arch, programFolder);
    if (playerPath.empty())
        return problem = "The " + std::string(request.arch == "win32" ? "32" : "64") +
                         "-bit player (torvale-player) is not beside Torvale: reinstall Torvale.",
               false;
    OutputPathFacts facts;
    facts.samePath = [](const std::string& a, const std::string& b) {
        return SamePath(FullPath(WideFromUtf8(a)), FullPath(WideFromUtf8(b)));
    };
    facts.running = [](const std::string& path) { return IsRunningProgram(FullPath(WideFromUtf8(path))); };
    problem = OutputPathProblem(Utf8FromWide(out), request.folder + "\\" + WindowsName(request.script),
                                {playerPath, Utf8FromWide(ProgramPath())}, facts);
    if (!problem.empty()) return false;

    std::string player;
    PeImage playerImage;
    std::string why;
    if (!ReadScriptFile(playerPath, player) || !ReadPeImage(player, playerImage, &why) ||
        playerImage.imageEnd != player.size())
        return problem = "The player " + playerPath + " is damaged: reinstall Torvale.", false;
    BundleContents contents;
    contents.hideOutput = request.hideOutput;
    if (!CollectFiles(request, out, contents, problem)) return false;
    std::string bundle = PackFileBundle(contents);
    std::string title = ScriptTitle(request.text);
    std::string fileName = Utf8FromWide(out.substr(out.find_last_of(L'\\') + 1));
    if (title.empty()) title = fileName.substr(0, fileName.find_last_of('.'));

    std::wstring copy = out + L".~exporting";
    if (!WriteScriptFile(Utf8FromWide(copy), player)) return problem = "Cannot write " + Utf8FromWide(out) + ".", false;
    bool written = WriteResources(copy, player, playerImage, bundle, VersionResource(title, fileName, TORVALE_VERSION),
                                  request.icon.empty() ? nullptr : &icon);
    std::string result, carried;
    PeImage image;
    bool checked = written && ReadScriptFile(Utf8FromWide(copy), result) && ReadPeImage(result, image, &why) &&
                   image.imageEnd == result.size() &&
                   FindPeResource(result, image, PeResourceId{10, nullptr}, PeResourceId{0, "TORVALE_FILES"}, carried) &&
                   carried == bundle;
    if (!checked || !MoveFileExW(copy.c_str(), out.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(copy.c_str());
        problem = !written   ? "The system could not write the program's resources."
                  : !checked ? "The program came out damaged; nothing was written."
                             : "Cannot write " + Utf8FromWide(out) + ".";
        return false;
    }
    return true;
}
