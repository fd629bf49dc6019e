// SPDX-License-Identifier: GPL-3.0-or-later
// The .exe files themselves, read byte by byte as Windows reads them: a
// 64-bit program for the Windows GUI subsystem (no console window) whose
// resources carry the icon and the version data each deliverable must show
// in Explorer's properties, and whose headers and manifest say the Windows
// versions it runs on.
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<unsigned char>;

// Little-endian reads that never leave the buffer: a position past the end gives 0. Bytes 4D 5A
// read as 0x5A4D. The parsers below lean on this, so a truncated file yields zero fields that fail
// a later check or expectation instead of an out-of-range access.
std::uint32_t read16(const Bytes& b, std::size_t at)
{
    return at + 2 <= b.size() ? b[at] | (b[at + 1] << 8) : 0;
}
std::uint32_t read32(const Bytes& b, std::size_t at)
{
    // The low half comes first: 50 45 00 00 gives 0x4550 | (0 << 16), the value readExecutable
    // compares with.
    return at + 4 <= b.size() ? read16(b, at) | (read16(b, at + 2) << 16) : 0;
}

// The parts of a PE32+ file that matter here.
struct Executable {
    Bytes bytes;
    std::uint32_t magic = 0;
    std::uint32_t subsystem = 0;
    std::uint32_t osVersion[2] = {0, 0};
    std::uint32_t subsystemVersion[2] = {0, 0};
    std::uint32_t resourceRva = 0;
    std::uint32_t exportRva = 0, exportSize = 0;
    std::uint32_t symbolTable = 0, symbolCount = 0; // the COFF symbol table
    struct Section {
        std::uint32_t rva, size, fileOffset;
        std::string name; // as the header has it: "/4" names a string table entry
    };
    std::vector<Section> sections;

    // Turns an address in the loaded image into a position in the file. With a section at rva
    // 0x1000, size 0x200 and fileOffset 0x400, the address 0x1010 gives 0x10 + 0x400 = 0x410. An
    // address in no section gives nullopt.
    std::optional<std::size_t> offsetOf(std::uint32_t rva) const
    {
        for (const Section& s : sections) {
            if (rva >= s.rva && rva < s.rva + s.size) {
                return rva - s.rva + s.fileOffset;
            }
        }
        return std::nullopt;
    }
};

std::optional<Executable> readExecutable(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    Executable exe;
    exe.bytes.assign(std::istreambuf_iterator<char>(in), {});
    const Bytes& b = exe.bytes;
    if (b.size() < 64 || b[0] != 'M' || b[1] != 'Z') {
        return std::nullopt;
    }
    const std::size_t pe = read32(b, 0x3C);
    if (read32(b, pe) != 0x00004550) { // "PE\0\0"
        return std::nullopt;
    }
    const std::size_t coff = pe + 4;
    const std::uint32_t sectionCount = read16(b, coff + 2);
    exe.symbolTable = read32(b, coff + 8);
    exe.symbolCount = read32(b, coff + 12);
    const std::uint32_t optionalSize = read16(b, coff + 16);
    const std::size_t optional = coff + 20;
    exe.magic = read16(b, optional);
    exe.subsystem = read16(b, optional + 68);
    exe.osVersion[0] = read16(b, optional + 40);
    exe.osVersion[1] = read16(b, optional + 42);
    exe.subsystemVersion[0] = read16(b, optional + 48);
    exe.subsystemVersion[1] = read16(b, optional + 50);
    // Data directories 0 (exports) and 2 (resources) of a PE32+ optional
    // header.
    exe.exportRva = read32(b, optional + 112);
    exe.exportSize = read32(b, optional + 112 + 4);
    exe.resourceRva = read32(b, optional + 112 + 2 * 8);
    const std::size_t table = optional + optionalSize;
    for (std::uint32_t i = 0; i < sectionCount; ++i) {
        const std::size_t s = table + i * 40;
        const std::uint32_t virtualSize = read32(b, s + 8);
        const std::uint32_t rawSize = read32(b, s + 16);
        std::string name;
        for (std::size_t c = s; c < s + 8 && c < b.size() && b[c] != 0; ++c) {
            name += static_cast<char>(b[c]);
        }
        exe.sections.push_back(
            {read32(b, s + 12), std::max(virtualSize, rawSize), read32(b, s + 20), name});
    }
    return exe;
}

// The resource types at the root of the resource tree, and the data of the
// first resource of one type (first name, first language).
std::set<std::uint32_t> resourceTypes(const Executable& exe)
{
    std::set<std::uint32_t> types;
    const auto root = exe.offsetOf(exe.resourceRva);
    if (!root) {
        return types;
    }
    // A resource directory has a 16-byte header that counts named entries at +12 and numbered ones
    // at +14, followed by 8-byte entries of both kinds. A named type has the top bit set in its
    // first field, so it can't be mistaken for a numeric type such as 3.
    const std::uint32_t count = read16(exe.bytes, *root + 12) + read16(exe.bytes, *root + 14);
    for (std::uint32_t i = 0; i < count; ++i) {
        types.insert(read32(exe.bytes, *root + 16 + i * 8));
    }
    return types;
}

// nameId: the first resource's name (an id, or its name entry's raw value).
std::optional<Bytes> firstResource(const Executable& exe, std::uint32_t type,
                                   std::uint32_t* nameId = nullptr)
{
    const auto root = exe.offsetOf(exe.resourceRva);
    if (!root) {
        return std::nullopt;
    }
    const Bytes& b = exe.bytes;
    // Three levels: type, name, language; then the data entry.
    std::size_t directory = *root;
    // Level 0 looks for the wanted type; levels 1 and 2 take whatever entry stands first. Each
    // pass moves directory one level down, so after the third it stands on the data entry, not on
    // a directory.
    for (int level = 0; level < 3; ++level) {
        const std::uint32_t count = read16(b, directory + 12) + read16(b, directory + 14);
        std::optional<std::uint32_t> next;
        for (std::uint32_t i = 0; i < count && !next; ++i) {
            const std::size_t entry = directory + 16 + i * 8;
            if (level > 0 || read32(b, entry) == type) {
                next = read32(b, entry + 4);
                // Written as soon as the name level is reached, so it can be set even when a later
                // step returns nullopt. Callers should look at the result first.
                if (level == 1 && nameId != nullptr) {
                    *nameId = read32(b, entry);
                }
            }
        }
        // At level 0 the type is absent; at a deeper level the directory has no entries.
        if (!next) {
            return std::nullopt;
        }
        // The top bit marks a subdirectory and the other 31 bits are the offset. The type and name
        // levels must lead to a subdirectory, or the next pass would read a data entry as a
        // directory.
        const std::uint32_t target = *next & 0x7FFFFFFF;
        if (level < 2 && (*next & 0x80000000) == 0) {
            return std::nullopt;
        }
        // Offsets within the tree count from the resource root, not from the directory that holds
        // the entry.
        directory = *root + target;
    }
    // Unlike the tree's offsets, the data entry holds an image address, so it has to go through
    // offsetOf. Its size follows at +4.
    const auto data = exe.offsetOf(read32(b, directory));
    const std::uint32_t size = read32(b, directory + 4);
    // The copy below uses plain iterators without the bounds check of read16, so the range must be
    // proved here.
    if (!data || *data + size > b.size()) {
        return std::nullopt;
    }
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(*data),
                 b.begin() + static_cast<std::ptrdiff_t>(*data + size));
}

// Reads up to the terminating zero and leaves at just behind it, where walkVersionBlock goes on to
// find the padding. Without a terminator it stops at the end of the buffer. Each code unit outside
// ASCII becomes '?', so a surrogate pair gives two.
std::string utf16At(const Bytes& b, std::size_t& at)
{
    std::string text;
    for (; at + 1 < b.size(); at += 2) {
        const std::uint32_t c = read16(b, at);
        if (c == 0) {
            at += 2;
            break;
        }
        text += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return text;
}

struct VersionInfo {
    std::uint32_t fileMs = 0, fileLs = 0, productMs = 0, productLs = 0;
    std::map<std::string, std::string> strings;
};

// Walks the VS_VERSIONINFO tree: each block is length, value length, type,
// key, padding to 4 bytes, value, then its children.
void walkVersionBlock(const Bytes& b, std::size_t start, std::size_t end, VersionInfo& info)
{
    // The loop goes through sibling blocks and the recursion through their children, all
    // collecting into the same info. Positions count from the start of b, which must be the start
    // of the resource, because the padding to 4 bytes is measured from there.
    while (start + 6 < end) {
        const std::uint32_t length = read16(b, start);
        const std::uint32_t valueLength = read16(b, start + 2);
        const std::uint32_t type = read16(b, start + 4);
        // A length below the 6-byte header, above all 0, could keep the loop on the same block for
        // ever; one past end would read into a neighbouring block.
        if (length < 6 || start + length > end) {
            return;
        }
        std::size_t at = start + 6;
        const std::string key = utf16At(b, at);
        // Rounds up to a multiple of 4. For the root, 6 bytes of header and 32 of key (15
        // characters and the zero) end at 38, so the value starts at 40.
        at = (at + 3) & ~std::size_t{3};
        // 52 bytes is the size of the fixed version data and 0xFEEF04BD its signature. The root's
        // value is this binary block, not text.
        if (key == "VS_VERSION_INFO" && valueLength >= 52 && read32(b, at) == 0xFEEF04BD) {
            info.fileMs = read32(b, at + 8);
            info.fileLs = read32(b, at + 12);
            info.productMs = read32(b, at + 16);
            info.productLs = read32(b, at + 20);
        }
        if (type == 1 && valueLength > 0 && key != "VS_VERSION_INFO" && key != "Translation") {
            // A copy, because utf16At moves its position and at is still needed to find the
            // children.
            std::size_t valueAt = at;
            info.strings[key] = utf16At(b, valueAt);
        }
        // Text values give their length in UTF-16 units, binary ones in bytes. "Beta Version" with
        // its zero is 13 units, so 26 bytes.
        const std::size_t valueBytes = type == 1 ? valueLength * 2 : valueLength;
        const std::size_t children = (at + valueBytes + 3) & ~std::size_t{3};
        // Eight characters is the length of a string table's key, language and code page in hex
        // such as 040904B0. A string named "Comments" passes too, but where its value fills the
        // block, the walk inside it ends at once. VarFileInfo is not entered, so its Translation
        // never reaches the strings.
        if (key == "VS_VERSION_INFO" || key == "StringFileInfo" || key.size() == 8) {
            walkVersionBlock(b, children, start + length, info);
        }
        // A block's length leaves out the padding behind it, so the next sibling starts at the
        // next multiple of 4.
        start = (start + length + 3) & ~std::size_t{3};
    }
}

// Windows' predefined resource type numbers. An icon needs two of them: the group lists the
// available sizes, and the icon entries hold the images.
constexpr std::uint32_t iconType = 3;
constexpr std::uint32_t iconGroupType = 14;
constexpr std::uint32_t versionType = 16;
constexpr std::uint32_t manifestType = 24;
// The manifest Windows reads when it creates the process.
constexpr std::uint32_t processManifestId = 1;

// Every element of a manifest as "namespace|name", with its attributes.
using ManifestElements = std::multimap<std::string, std::map<std::string, std::string>>;

// Fails (nullopt) on XML that is not well-formed: Windows then refuses to
// start the program at all ("side-by-side configuration is incorrect").
std::optional<ManifestElements> readManifest(const Bytes& bytes)
{
    QXmlStreamReader xml(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                    static_cast<qsizetype>(bytes.size())));
    ManifestElements elements;
    std::string text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            std::map<std::string, std::string> attributes;
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                attributes[a.qualifiedName().toString().toStdString()] =
                    a.value().toString().toStdString();
            }
            const std::string key = xml.namespaceUri().toString().toStdString() + "|" +
                                    xml.name().toString().toStdString();
            if (key.ends_with("|dpiAware") || key.ends_with("|dpiAwareness") ||
                key.ends_with("|longPathAware")) {
                attributes["text"] = xml.readElementText().trimmed().toStdString();
            }
            elements.emplace(key, std::move(attributes));
        }
    }
    if (xml.hasError()) {
        return std::nullopt;
    }
    return elements;
}

// True when one single element carries all the wanted attributes; further attributes on it don't
// matter. Several elements can share a key, as assemblyIdentity may, so each is tried before
// giving up, and matches spread over two elements don't count.
bool hasElement(const ManifestElements& elements, const std::string& key,
                const std::map<std::string, std::string>& wanted)
{
    const auto [from, to] = elements.equal_range(key);
    for (auto it = from; it != to; ++it) {
        bool all = true;
        for (const auto& [name, value] : wanted) {
            const auto found = it->second.find(name);
            all = all && found != it->second.end() && found->second == value;
        }
        if (all) {
            return true;
        }
    }
    return false;
}

struct Deliverable {
    const char* exeName;
    std::uint32_t numbersMs, numbersLs; // 3.1.0.0 is 0x00030001, 0x00000000
    const char* version;
    const char* product;
    const char* internal;
    const char* comment; // nullptr: none
    const char* description;
};

constexpr const char* licence =
    "Free software under the GNU General Public License version 3 or later (GPL-3.0-or-later)";

TEST(WindowsExecutable, EachIsA64BitGuiProgramWithIconAndVersionData)
{
    const char* folder = std::getenv("PAINTLOUPE_WINDOWS_PROGRAMS");
    if (folder == nullptr || *folder == '\0') {
        GTEST_SKIP() << "PAINTLOUPE_WINDOWS_PROGRAMS is not set: scripts/test-windows-gui "
                        "builds the .exe files and runs these tests";
    }
    const Deliverable table[] = {
        {"PtL31.exe", 0x00030001, 0, "3.01", "PtL31", "PtL31", nullptr, "Paintloupe 3.1"},
        {"PaintloupeC.exe", 0x00010000, 0, "1.00", "Ploupe1", "PaintloupeC", "Beta Version",
         "Paintloupe 1.00 beta"},
    };
    for (const Deliverable& d : table) {
        SCOPED_TRACE(d.exeName);
        const auto exe = readExecutable(fs::path(folder) / d.exeName);
        ASSERT_TRUE(exe) << "not a PE file";
        EXPECT_EQ(exe->magic, 0x20BU) << "not PE32+";
        EXPECT_EQ(exe->subsystem, 2U) << "not the Windows GUI subsystem";

        const std::set<std::uint32_t> types = resourceTypes(*exe);
        EXPECT_TRUE(types.count(iconType) && types.count(iconGroupType)) << "no icon";
        const auto version = firstResource(*exe, versionType);
        ASSERT_TRUE(version) << "no version resource";
        VersionInfo info;
        walkVersionBlock(*version, 0, version->size(), info);
        EXPECT_EQ(info.fileMs, d.numbersMs);
        EXPECT_EQ(info.fileLs, d.numbersLs);
        EXPECT_EQ(info.productMs, d.numbersMs);
        EXPECT_EQ(info.productLs, d.numbersLs);
        std::map<std::string, std::string> expected = {
            {"FileVersion", d.version},
            {"ProductVersion", d.version},
            {"ProductName", d.product},
            {"InternalName", d.internal},
            {"OriginalFilename", d.exeName},
            // What Windows shows for the running program, and the licence.
            {"FileDescription", d.description},
            {"LegalCopyright", licence},
        };
        if (d.comment != nullptr) {
            expected["Comments"] = d.comment;
        }
        EXPECT_EQ(info.strings, expected);
    }
}

// Nothing for a scanner to take for a packer or a library: no export table
// (Qt Core's qt_startup_hook was one), no COFF symbol table and no string
// table, whose long section names Windows tools show as "/4".
TEST(WindowsExecutable, EachExportsNothingAndHasNoCoffSymbolOrStringTable)
{
    const char* folder = std::getenv("PAINTLOUPE_WINDOWS_PROGRAMS");
    if (folder == nullptr || *folder == '\0') {
        GTEST_SKIP() << "PAINTLOUPE_WINDOWS_PROGRAMS is not set: scripts/test-windows-gui "
                        "builds the .exe files and runs these tests";
    }
    for (const char* exeName : {"PtL31.exe", "PaintloupeC.exe"}) {
        SCOPED_TRACE(exeName);
        const auto exe = readExecutable(fs::path(folder) / exeName);
        ASSERT_TRUE(exe) << "not a PE file";
        EXPECT_EQ(exe->exportRva, 0U) << "an export table";
        EXPECT_EQ(exe->exportSize, 0U) << "an export table";
        EXPECT_EQ(exe->symbolTable, 0U) << "a COFF symbol or string table";
        EXPECT_EQ(exe->symbolCount, 0U) << "COFF symbols";
        ASSERT_GE(exe->sections.size(), 3U);
        for (const auto& section : exe->sections) {
            EXPECT_TRUE(section.name.starts_with('.')) << "section " << section.name;
        }
    }
}

// The caption font is a file of its own beside the programs, not inside
// them: no run of its bytes (an embedded copy) and no name of it as Qt's
// resource compiler writes it (big-endian UTF-16, also for a compressed
// copy) is in either .exe.
TEST(WindowsExecutable, NeitherCarriesTheCaptionFontInside)
{
    const char* folder = std::getenv("PAINTLOUPE_WINDOWS_PROGRAMS");
    if (folder == nullptr || *folder == '\0') {
        GTEST_SKIP() << "PAINTLOUPE_WINDOWS_PROGRAMS is not set: scripts/test-windows-gui "
                        "builds the .exe files and runs these tests";
    }
    std::ifstream in(fs::path(PAINTLOUPE_SOURCE_DIR) / "src/form/qt/fonts" /
                         "LiberationSansNarrow-Regular.ttf",
                     std::ios::binary);
    const std::string font(std::istreambuf_iterator<char>(in), {});
    ASSERT_GT(font.size(), 100000U);
    std::string resourceName;
    for (const char c : std::string("LiberationSansNarrow-Regular.ttf")) {
        resourceName += '\0';
        resourceName += c;
    }
    for (const char* exeName : {"PtL31.exe", "PaintloupeC.exe"}) {
        SCOPED_TRACE(exeName);
        std::ifstream file(fs::path(folder) / exeName, std::ios::binary);
        const std::string exe(std::istreambuf_iterator<char>(file), {});
        ASSERT_GT(exe.size(), 1000000U);
        EXPECT_EQ(exe.find(resourceName), std::string::npos) << "a Qt resource of that name";
        for (std::size_t at = 0; at + 64 <= font.size(); at += font.size() / 16) {
            EXPECT_EQ(exe.find(font.substr(at, 64)), std::string::npos) << "font bytes at " << at;
        }
    }
}

// Windows 10 and 11 (Qt 6 runs on nothing older): the headers' versions,
// which an older Windows checks before it loads anything, and the manifest.
TEST(WindowsExecutable, EachDeclaresWindows10And11AndRunsAsTheInvokingUser)
{
    const char* folder = std::getenv("PAINTLOUPE_WINDOWS_PROGRAMS");
    if (folder == nullptr || *folder == '\0') {
        GTEST_SKIP() << "PAINTLOUPE_WINDOWS_PROGRAMS is not set: scripts/test-windows-gui "
                        "builds the .exe files and runs these tests";
    }
    const std::string asmV1 = "urn:schemas-microsoft-com:asm.v1|";
    const std::string asmV3 = "urn:schemas-microsoft-com:asm.v3|";
    for (const char* exeName : {"PtL31.exe", "PaintloupeC.exe"}) {
        SCOPED_TRACE(exeName);
        const auto exe = readExecutable(fs::path(folder) / exeName);
        ASSERT_TRUE(exe) << "not a PE file";
        EXPECT_EQ(exe->subsystemVersion[0], 10U);
        EXPECT_EQ(exe->subsystemVersion[1], 0U);
        EXPECT_EQ(exe->osVersion[0], 10U);
        EXPECT_EQ(exe->osVersion[1], 0U);

        std::uint32_t name = 0;
        const auto manifest = firstResource(*exe, manifestType, &name);
        ASSERT_TRUE(manifest) << "no application manifest";
        EXPECT_EQ(name, processManifestId);
        const auto elements = readManifest(*manifest);
        ASSERT_TRUE(elements) << "the manifest is not well-formed XML";
        // One entry serves both Windows 10 and Windows 11.
        EXPECT_TRUE(hasElement(*elements, "urn:schemas-microsoft-com:compatibility.v1|supportedOS",
                               {{"Id", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}}));
        EXPECT_TRUE(hasElement(*elements, asmV3 + "requestedExecutionLevel",
                               {{"level", "asInvoker"}, {"uiAccess", "false"}}));
        EXPECT_TRUE(hasElement(*elements,
                               "http://schemas.microsoft.com/SMI/2016/WindowsSettings|dpiAwareness",
                               {{"text", "PerMonitorV2"}}));
        // Paths past 260 characters reach the file system whole.
        EXPECT_TRUE(hasElement(
            *elements, "http://schemas.microsoft.com/SMI/2016/WindowsSettings|longPathAware",
            {{"text", "true"}}));
        EXPECT_TRUE(hasElement(*elements, asmV1 + "assemblyIdentity",
                               {{"name", "Microsoft.Windows.Common-Controls"},
                                {"version", "6.0.0.0"},
                                {"publicKeyToken", "6595b64144ccf1df"}}));
    }
}

// The source archive's file name as the read-me gives it; empty if none.
std::string sourceArchiveNamedIn(const std::string& readMe)
{
    const QRegularExpression name(
        QStringLiteral("Paintloupe-[0-9.]+-source-[0-9a-f]{12}(-modified)?\\.tar\\.gz"));
    const QRegularExpressionMatch match = name.match(QString::fromStdString(readMe));
    return match.hasMatch() ? match.captured(0).toStdString() : std::string();
}

// Unpacks a zip or tar archive (cmake -E tar) into the folder; its output
// on failure.
std::string unpack(const fs::path& archive, const QString& into)
{
    QProcess tar;
    tar.setWorkingDirectory(into);
    tar.start("cmake", {"-E", "tar", "xf", QString::fromStdString(archive.string())});
    if (!tar.waitForFinished(60000) || tar.exitStatus() != QProcess::NormalExit ||
        tar.exitCode() != 0) {
        return "cmake -E tar xf " + archive.string() +
               " failed: " + tar.readAllStandardError().toStdString();
    }
    return {};
}

struct GitResult {
    int status = -1;
    std::string out; // trimmed
    std::string err;
};
GitResult git(const QStringList& arguments, const QString& workingDirectory = {},
              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory.isEmpty() ? QStringLiteral(PAINTLOUPE_SOURCE_DIR)
                                                           : workingDirectory);
    process.start("git", arguments);
    GitResult result;
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit) {
        result.status = process.exitCode();
    }
    result.out = process.readAllStandardOutput().trimmed().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

// What a player downloads: the folder Paintloupe with both programs, the
// read-me and the checksums of those three, which must be right; the
// read-me names the Windows versions and the first-start warning.
TEST(WindowsZip, HoldsTheProgramsTheReadMeAndTheirTrueChecksums)
{
    const char* folder = std::getenv("PAINTLOUPE_WINDOWS_PROGRAMS");
    if (folder == nullptr || *folder == '\0') {
        GTEST_SKIP() << "PAINTLOUPE_WINDOWS_PROGRAMS is not set: scripts/test-windows-gui "
                        "builds the zip and runs these tests";
    }
    const fs::path zip = fs::path(folder) / "Paintloupe-windows.zip";
    QTemporaryDir unpacked;
    ASSERT_TRUE(unpacked.isValid());
    ASSERT_EQ(unpack(zip, unpacked.path()), "");

    const fs::path inside = fs::path(unpacked.path().toStdString()) / "Paintloupe";
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(unpacked.path().toStdString()))) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::set<std::string>{"Paintloupe"}) << "one folder of its own";
    names.clear();
    for (const auto& entry : fs::directory_iterator(inside)) {
        names.insert(entry.path().filename().string());
    }
    // The source archive, whose name the read-me gives.
    const std::string readMeText = [&] {
        std::ifstream in(inside / "ReadMe.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const std::string archive = sourceArchiveNamedIn(readMeText);
    ASSERT_FALSE(archive.empty()) << "the read-me names no source archive";
    EXPECT_EQ(names, (std::set<std::string>{
                         "GPL-3.txt", "LGPL-3.txt", "LiberationSansNarrow-LICENSE.txt",
                         "LiberationSansNarrow-Regular.ttf", "PaintloupeC.exe", "PtL31.exe",
                         "Qt-copyright.txt", "ReadMe.txt", "SHA256SUMS.txt", archive}));

    const auto contentOf = [&](const char* name) {
        QFile file(QString::fromStdString((inside / name).string()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll();
    };
    // "<hex>  <name>" CR LF, as sha256sum writes it.
    std::map<std::string, std::string> listed;
    const QByteArray sums = contentOf("SHA256SUMS.txt");
    for (const QByteArray& line : sums.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        ASSERT_TRUE(line.endsWith('\r')) << "CR LF, for Notepad";
        const QList<QByteArray> parts = line.chopped(1).split(' ');
        ASSERT_EQ(parts.size(), 3) << line.toStdString();
        listed[parts[2].toStdString()] = parts[0].toStdString();
    }
    // Every file but the list itself.
    names.erase("SHA256SUMS.txt");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(listed[name],
                  QCryptographicHash::hash(contentOf(name.c_str()), QCryptographicHash::Sha256)
                      .toHex()
                      .toStdString());
    }
    EXPECT_EQ(listed.size(), names.size());

    // Paintloupe's licence (the GPL 3, which Qt's LGPL 3 builds on too),
    // the font and its licence as the sources have them; texts in CR LF.
    const auto sourceFile = [](const char* path) {
        QFile file(QStringLiteral(PAINTLOUPE_SOURCE_DIR "/") + QLatin1String(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        return file.readAll();
    };
    EXPECT_EQ(contentOf("GPL-3.txt"), sourceFile("LICENSE").replace("\n", "\r\n"));
    EXPECT_EQ(
        contentOf("LiberationSansNarrow-LICENSE.txt"),
        sourceFile("src/form/qt/fonts/LiberationSansNarrow-LICENSE.txt").replace("\n", "\r\n"));
    EXPECT_EQ(contentOf("LiberationSansNarrow-Regular.ttf"),
              sourceFile("src/form/qt/fonts/LiberationSansNarrow-Regular.ttf"));
    // The archive beside the zip is the same.
    QFile beside(QString::fromStdString((fs::path(folder) / archive).string()));
    ASSERT_TRUE(beside.open(QIODevice::ReadOnly)) << archive << " is not beside the zip";
    EXPECT_EQ(beside.readAll(), contentOf(archive.c_str()));

    const std::string readMe = contentOf("ReadMe.txt").toStdString();
    for (const char* says :
         {"Windows 10 or Windows 11, 64-bit", "Windows protected your PC", "SHA256SUMS.txt",
          "LiberationSansNarrow-LICENSE.txt", "certutil -hashfile Paintloupe-windows.zip SHA256",
          "Run anyway", "(LGPL-3.txt)", "Qt-copyright.txt",
          "https://sources.debian.org/src/qt6-base/6.",
          "GNU General Public License version 3 or (at your option) any\r\nlater version",
          "text is GPL-3.txt", "This is Paintloupe 3.1.0, built from the commit",
          "LiberationSansNarrow-Regular.ttf", "scripts/build-windows",
          "-DPAINTLOUPE_WINDOWS_QT="}) {
        EXPECT_NE(readMe.find(says), std::string::npos) << says;
    }
    EXPECT_FALSE(QRegularExpression(QStringLiteral("@[A-Z_]+@"))
                     .match(QString::fromStdString(readMe))
                     .hasMatch())
        << "every blank filled in";
    for (std::size_t at = readMe.find('\n'); at != std::string::npos;
         at = readMe.find('\n', at + 1)) {
        ASSERT_TRUE(at > 0 && readMe[at - 1] == '\r') << "CR LF throughout, at byte " << at;
    }
}

// The source archive holds exactly the files the programs were built from:
// those of the commit the read-me names (the one checked out when the
// stage built them), or, for a build from a tree with uncommitted changes,
// that tree, which its name and the read-me then say.
TEST(WindowsZip, CarriesTheExactSourceOfTheCommitTheProgramsWereBuiltFrom)
{
    const char* folder = std::getenv("PAINTLOUPE_WINDOWS_PROGRAMS");
    if (folder == nullptr || *folder == '\0') {
        GTEST_SKIP() << "PAINTLOUPE_WINDOWS_PROGRAMS is not set: scripts/test-windows-gui "
                        "builds the zip and runs these tests";
    }
    QTemporaryDir unpacked;
    ASSERT_TRUE(unpacked.isValid());
    ASSERT_EQ(unpack(fs::path(folder) / "Paintloupe-windows.zip", unpacked.path()), "");
    const fs::path inside = fs::path(unpacked.path().toStdString()) / "Paintloupe";
    std::ifstream readMeFile(inside / "ReadMe.txt", std::ios::binary);
    const std::string readMe(std::istreambuf_iterator<char>(readMeFile), {});

    const QRegularExpressionMatch built =
        QRegularExpression(QStringLiteral("built from the commit\\s+([0-9a-f]{40})\\s"))
            .match(QString::fromStdString(readMe));
    ASSERT_TRUE(built.hasMatch()) << "the read-me names no commit";
    const std::string commit = built.captured(1).toStdString();
    const bool modified = readMe.find("WITH CHANGES THAT WERE NOT COMMITTED") != std::string::npos;
    const std::string stem =
        "Paintloupe-3.1.0-source-" + commit.substr(0, 12) + (modified ? "-modified" : "");
    const std::string archive = sourceArchiveNamedIn(readMe);
    EXPECT_EQ(archive, stem + ".tar.gz");
    ASSERT_TRUE(fs::exists(inside / archive)) << archive;

    // The stage built the programs from the commit checked out here.
    EXPECT_EQ(git({"rev-parse", "HEAD"}).out, commit) << "the zip is not of this commit";

    QTemporaryDir source;
    ASSERT_TRUE(source.isValid());
    ASSERT_EQ(unpack(inside / archive, source.path()), "");
    std::set<std::string> top;
    for (const auto& entry : fs::directory_iterator(fs::path(source.path().toStdString()))) {
        top.insert(entry.path().filename().string());
    }
    ASSERT_EQ(top, std::set<std::string>{stem}) << "one folder of its own";
    const fs::path tree = fs::path(source.path().toStdString()) / stem;
    std::ifstream note(tree / "SOURCE-COMMIT.txt");
    std::map<std::string, std::string> said;
    for (std::string line; std::getline(note, line);) {
        const auto space = line.find(' ');
        if (space != std::string::npos) {
            said[line.substr(0, space)] = line.substr(space + 1);
        }
    }
    EXPECT_EQ(said["commit"], commit);
    EXPECT_EQ(said["uncommitted"], modified ? "changes: included" : "changes: none");
    ASSERT_EQ(said["tree"].size(), 40U) << "SOURCE-COMMIT.txt names no tree";
    if (!modified) {
        EXPECT_EQ(said["tree"], git({"rev-parse", QString::fromStdString(commit + "^{tree}")}).out);
    }
    EXPECT_TRUE(fs::exists(tree / "LICENSE"));

    // The unpacked files, written as a git tree through an index of the
    // test's own, are that tree: no file more, less or changed.
    fs::remove(tree / "SOURCE-COMMIT.txt");
    const GitResult gitDir = git({"rev-parse", "--absolute-git-dir"});
    ASSERT_EQ(gitDir.status, 0) << gitDir.err;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("GIT_DIR", QString::fromStdString(gitDir.out));
    environment.insert("GIT_WORK_TREE", QString::fromStdString(tree.string()));
    environment.insert("GIT_INDEX_FILE", source.filePath("index"));
    const QString in = QString::fromStdString(tree.string());
    const GitResult added = git({"add", "-A", "-f", "."}, in, environment);
    ASSERT_EQ(added.status, 0) << added.err;
    const GitResult written = git({"write-tree"}, in, environment);
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, said["tree"]) << "the archive is not exactly that source";
}

} // namespace
} // namespace ptl::test
