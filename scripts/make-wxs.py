#!/usr/bin/python3
"""Writes the WiX source of Torvale's Windows Installer package from a packaged folder.

    make-wxs.py FOLDER VERSION x64|x86 ICON OUT.wxs

FOLDER is the folder the zip holds (scripts/package.sh stages it): every file in it is
installed, in the same place below the install folder, so the two packages can never
disagree on what they ship. The package installs for the current user alone, so it needs
no administrator: into %LOCALAPPDATA%\\Programs\\Torvale, with a Start-menu entry and a
desktop shortcut for the IDE and "Open with Torvale" for .lua files under HKEY_CURRENT_USER, which leaves the
user's default program for them alone. Uninstalling removes every file, folder and
registry value it added.
"""
import os
import re
import sys
import uuid
from xml.sax.saxutils import quoteattr

# One product for both architectures and every version: installing any package replaces
# the Torvale the user has, so they never share the folder and the registration.
UPGRADE_CODE = "42f3f174-fb1c-4152-b5c0-9077d9951702"
# Component codes must stay the same from one build to the next for a folder's files;
# they are derived from the folder's path.
COMPONENT_NAMESPACE = uuid.UUID(UPGRADE_CODE)
# The values that stand for installed components, as Windows Installer wants for what
# goes into a user's profile; the IDE keeps its settings beside them, in Software\Torvale.
INSTALLED_KEY = r"Software\Torvale\Installed"
PROG_ID = "Torvale.Script"
IDE = "torvale.exe"


def identifier(prefix, path):
    """An identifier for a path: readable where it can be, unique by its hash."""
    readable = re.sub(r"[^A-Za-z0-9_]", "_", path)[-40:]
    return "%s_%s_%s" % (prefix, readable, uuid.uuid5(COMPONENT_NAMESPACE, path).hex[:8])


def registry(key, name, value, key_path=False):
    attributes = 'Root="HKCU" Key=%s Type="string" Value=%s' % (quoteattr(key), quoteattr(value))
    if name is not None:
        attributes += " Name=%s" % quoteattr(name)
    if key_path:
        attributes += ' KeyPath="yes"'
    return "<RegistryValue %s/>" % attributes


class Source:
    def __init__(self, arch, out):
        self.arch = arch
        self.base = os.path.dirname(os.path.abspath(out))
        self.lines = []
        self.components = []

    def source(self, path):
        """A file's path as wixl finds it: relative to the source file (it takes no
        absolute path)."""
        return quoteattr(os.path.relpath(os.path.abspath(path), self.base))

    def add(self, depth, text):
        self.lines.append("  " * depth + text)

    def component(self, depth, name, body):
        """A component of the given registry and file elements, its key path a value under
        INSTALLED_KEY named after it."""
        guid = uuid.uuid5(COMPONENT_NAMESPACE, "%s/%s" % (self.arch, name))
        win64 = "yes" if self.arch == "x64" else "no"
        component_id = identifier("c", name)
        self.components.append(component_id)
        self.add(depth, '<Component Id="%s" Guid="{%s}" Win64="%s">' % (component_id, str(guid).upper(), win64))
        self.add(depth + 1, registry(INSTALLED_KEY, name, "1", key_path=True))
        for line in body:
            self.add(depth + 1, line)
        self.add(depth, "</Component>")

    def folder(self, depth, root, relative):
        """The files of one folder as one component, then its subfolders, each removed on
        uninstall once empty."""
        path = os.path.join(root, relative)
        entries = sorted(os.listdir(path))
        files = [e for e in entries if os.path.isfile(os.path.join(path, e))]
        folders = [e for e in entries if os.path.isdir(os.path.join(path, e))]
        body = ['<RemoveFolder Id="%s" On="uninstall"/>' % identifier("r", relative or "install")]
        for name in files:
            file_id = identifier("f", os.path.join(relative, name))
            body.append("<File Id=%s Name=%s Source=%s/>"
                        % (quoteattr(file_id), quoteattr(name), self.source(os.path.join(path, name))))
        self.component(depth, "folder:" + (relative or "."), body)
        for name in folders:
            sub = os.path.join(relative, name)
            self.add(depth, "<Directory Id=%s Name=%s>" % (quoteattr(identifier("d", sub)), quoteattr(name)))
            self.folder(depth + 1, root, sub)
            self.add(depth, "</Directory>")


def main():
    if len(sys.argv) != 6 or sys.argv[3] not in ("x64", "x86"):
        sys.exit("usage: make-wxs.py FOLDER VERSION x64|x86 ICON OUT.wxs")
    folder, version, arch, icon, out = sys.argv[1:]
    # Windows Installer compares versions of up to three numbers.
    if not re.fullmatch(r"\d+(\.\d+){0,2}", version):
        sys.exit("make-wxs.py: the version %s is not one Windows Installer takes (up to three numbers)" % version)
    if not os.path.isfile(os.path.join(folder, IDE)):
        sys.exit("make-wxs.py: %s has no %s" % (folder, IDE))

    s = Source(arch, out)
    bits = "64" if arch == "x64" else "32"
    ide = "[INSTALLDIR]" + IDE
    open_command = '"%s" "%%1"' % ide
    s.add(0, '<?xml version="1.0" encoding="utf-8"?>')
    s.add(0, '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">')
    s.add(1, '<Product Id="*" Name="Torvale" Language="1033" Version=%s Manufacturer="Torvale" UpgradeCode="{%s}">'
          % (quoteattr(version), UPGRADE_CODE.upper()))
    s.add(2, '<Package InstallerVersion="500" Compressed="yes" InstallScope="perUser" '
             'Description=%s Comments="Write and run Lua 5.1 scripts"/>'
          % (quoteattr("Torvale %s (%s-bit)" % (version, bits))))
    s.add(2, '<Media Id="1" Cabinet="torvale.cab" EmbedCab="yes"/>')
    # Installing replaces any Torvale of this version or older, of either architecture, so
    # there is never more than one; a newer one stays and the install is refused. wixl
    # leaves out IncludeMaximum, so the bound is the next version up, which Windows
    # Installer compares in three numbers.
    numbers = [int(n) for n in version.split(".")]
    numbers += [0] * (3 - len(numbers))
    next_version = "%d.%d.%d" % (numbers[0], numbers[1], numbers[2] + 1)
    s.add(2, '<Upgrade Id="{%s}">' % UPGRADE_CODE.upper())
    s.add(3, '<UpgradeVersion Property="OLDER_TORVALE" Minimum="0.0" IncludeMinimum="yes" Maximum="%s"/>' % next_version)
    s.add(3, '<UpgradeVersion Property="NEWER_TORVALE" Minimum="%s" IncludeMinimum="yes" OnlyDetect="yes"/>' % next_version)
    s.add(2, "</Upgrade>")
    s.add(2, '<Condition Message="A newer Torvale is already installed.">Installed OR NOT NEWER_TORVALE</Condition>')
    # Numbered, not placed After another action: with a Custom action beside it, wixl
    # moves RemoveExistingProducts to the end (InstallValidate is 1400, InstallFinalize
    # 6600).
    s.add(2, "<InstallExecuteSequence>")
    s.add(3, '<RemoveExistingProducts Sequence="1401"/>')
    # With a user interface (not /qn), the install ends with the IDE started, so it is
    # seen where it went.
    s.add(3, '<Custom Action="StartTorvale" Sequence="6601">NOT Installed AND UILevel &gt;= 3</Custom>')
    s.add(2, "</InstallExecuteSequence>")
    s.add(2, '<CustomAction Id="StartTorvale" FileKey=%s ExeCommand="" Return="asyncNoWait"/>'
          % quoteattr(identifier("f", IDE)))
    s.add(2, '<Icon Id="torvale.ico" SourceFile=%s/>' % s.source(icon))
    s.add(2, '<Property Id="ARPPRODUCTICON" Value="torvale.ico"/>')
    s.add(2, '<Property Id="ARPNOMODIFY" Value="1"/>')
    s.add(2, '<Directory Id="TARGETDIR" Name="SourceDir">')
    s.add(3, '<Directory Id="LocalAppDataFolder">')
    s.add(4, '<Directory Id="LocalProgramsFolder" Name="Programs">')
    s.add(5, '<Directory Id="INSTALLDIR" Name="Torvale">')
    s.folder(6, folder, "")
    # The Start-menu entry, and the registration that offers Torvale among the programs
    # for .lua files: the file type's own default value, the user's default program,
    # is never written.
    s.component(6, "start-menu", [
        '<Shortcut Id="s_ide" Directory="ProgramMenuFolder" Name="Torvale" Description="Write and run Lua scripts" '
        'Target=%s WorkingDirectory="INSTALLDIR"/>' % quoteattr(ide)])
    s.component(6, "desktop", [
        '<Shortcut Id="s_desktop" Directory="DesktopFolder" Name="Torvale" Description="Write and run Lua scripts" '
        'Target=%s WorkingDirectory="INSTALLDIR"/>' % quoteattr(ide)])
    s.component(6, "open-with", [
        registry(r"Software\Classes\.lua\OpenWithProgids", PROG_ID, ""),
        registry(r"Software\Classes\%s" % PROG_ID, None, "Lua script"),
        registry(r"Software\Classes\%s\DefaultIcon" % PROG_ID, None, ide + ",0"),
        registry(r"Software\Classes\%s\shell\open\command" % PROG_ID, None, open_command),
        registry(r"Software\Classes\Applications\%s" % IDE, "FriendlyAppName", "Torvale"),
        registry(r"Software\Classes\Applications\%s\SupportedTypes" % IDE, ".lua", ""),
        registry(r"Software\Classes\Applications\%s\shell\open\command" % IDE, None, open_command),
    ])
    s.add(5, "</Directory>")
    # The Programs folder goes too when Torvale was all it held.
    s.component(5, "programs", ['<RemoveFolder Id="r_programs" On="uninstall"/>'])
    s.add(4, "</Directory>")
    s.add(3, "</Directory>")
    s.add(3, '<Directory Id="ProgramMenuFolder"/>')
    s.add(3, '<Directory Id="DesktopFolder"/>')
    s.add(2, "</Directory>")
    s.add(2, '<Feature Id="Torvale" Level="1">')
    for component_id in s.components:
        s.add(3, '<ComponentRef Id="%s"/>' % component_id)
    s.add(2, "</Feature>")
    s.add(1, "</Product>")
    s.add(0, "</Wix>")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(s.lines) + "\n")


if __name__ == "__main__":
    main()
