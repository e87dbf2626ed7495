/*
 * Renders and parses the line-based journal format. Small builders turn each part into text: the
 * header block, row and running blocks, and the current line. ReadJournal replays these parts in
 * file order to rebuild the rows, the position and any step left running. Values are escaped so
 * each stays on one line, and a lone "." closes a block. A bad first line or header raises TError,
 * while any later line that does not parse quietly ends the read. ReplaceFile is the whole-file
 * writer used for full rewrites.
 */
#include "engine/recovery/Journal.h"

#include "engine/shell/Errors.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace tq {
namespace {

constexpr const char* kMagic = "tonequill-journal";
constexpr int kVersion = 1;
constexpr const char* kExtension = ".tqj";

// Values are one line each: backslash and line breaks are escaped.
std::string Escape(const std::string& text) {
    // Example: a value holding a, a line break and b becomes a, backslash, n, b. A backslash is
    // doubled, so a literal backslash followed by n stays distinct from an escaped break.
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash as the last character is kept as it is; any other escape yields the
        // character after it, so a doubled backslash gives one.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

std::string BlockText(const std::string& opening, const TStepRecord& record) {
    std::string text = opening + "\n";
    // Only values are escaped; the reader splits at the first "=", so a value may itself contain
    // "=".
    for (const auto& [key, value] : record.Values())
        text += key + "=" + Escape(value) + "\n";
    return text + ".\n";
}

TError Malformed(const std::filesystem::path& file, const std::string& why) {
    return TError(TErrorKind::Malformed, "Journal " + file.string() + ": " + why);
}

// Reads "key=value" lines up to "."; false when the file ends first.
bool ReadBlock(std::istream& in, TStepRecord& record) {
    std::string line;
    while (std::getline(in, line)) {
        if (line == ".")
            return true;
        const size_t equals = line.find('=');
        // A line without "=" ends the read as if the file had ended, so the caller treats the
        // block as cut off.
        if (equals == std::string::npos)
            return false;
        record.Set(line.substr(0, equals), Unescape(line.substr(equals + 1)));
    }
    return false;
}

// ReadJournal turns any TError from the record's Text or Int readers into Malformed.
TJournalHeader HeaderOf(const TStepRecord& record) {
    TJournalHeader header;
    header.Owner = record.Text("Owner");
    header.Store = record.Text("Store");
    header.Source = record.Text("Source");
    header.Caption = record.Text("Caption");
    header.CodecType = static_cast<int>(record.Int("CodecType"));
    header.FormatName = record.Text("FormatName");
    header.BitsPerSample = static_cast<int32_t>(record.Int("BitsPerSample"));
    return header;
}

} // namespace

std::filesystem::path JournalFileOf(const std::filesystem::path& storeFile) {
    std::filesystem::path journal = storeFile;
    // Example: "Doc.wfc" gives "Doc.tqj" in the same folder.
    return journal.replace_extension(kExtension);
}

bool IsJournalFileName(const std::string& fileName) {
    return std::filesystem::path(fileName).extension() == kExtension;
}

std::string HeaderText(const TJournalHeader& header) {
    TStepRecord record;
    record.Set("Owner", header.Owner);
    record.Set("Store", header.Store);
    record.Set("Source", header.Source);
    record.Set("Caption", header.Caption);
    record.SetInt("CodecType", header.CodecType);
    record.Set("FormatName", header.FormatName);
    record.SetInt("BitsPerSample", header.BitsPerSample);
    // The opening line is the magic word and the version, which ReadJournal checks before anything
    // else.
    return BlockText(std::string(kMagic) + " " + std::to_string(kVersion), record);
}

std::string RowText(int row, const TStepRecord& record) { return BlockText("row " + std::to_string(row), record); }

std::string RunningText(int row, const TStepRecord& record) {
    return BlockText("running " + std::to_string(row), record);
}

std::string PositionText(const TJournalPosition& position) {
    // The position is a single line, not a block, so it has no closing ".".
    return "current " + std::to_string(position.Row) + " " + std::to_string(position.ChannelMode) + " " +
           std::to_string(position.SampleRate) + "\n";
}

TJournalContent ReadJournal(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw TError(TErrorKind::Io, "Can not read " + file.string() + ": " + SystemText(errno));
    TJournalContent content;
    content.File = file;
    std::string line;
    std::getline(in, line);
    std::istringstream magic(line);
    std::string word;
    int version = 0;
    // A missing first line fails the extraction and reads as not a journal.
    if (!(magic >> word >> version) || word != kMagic)
        throw Malformed(file, "not a journal");
    if (version != kVersion)
        throw Malformed(file, "version " + std::to_string(version) + " is not known");
    TStepRecord header;
    if (!ReadBlock(in, header))
        throw Malformed(file, "the header is incomplete");
    try {
        content.Header = HeaderOf(header);
    } catch (const TError& error) {
        throw Malformed(file, std::string("the header: ") + error.what());
    }
    // Whatever follows a line that does not parse was cut off by the end of the editor.
    while (std::getline(in, line)) {
        std::istringstream words(line);
        int row = -1;
        // A line that does not start with a word and a non-negative number ends the replay.
        if (!(words >> word >> row) || row < 0)
            break;
        const int rowCount = static_cast<int>(content.Rows.size());
        if (word == "current") {
            int mode = 0;
            int32_t rate = 0;
            // A current line may only name a row already read, and it clears any running step,
            // since the position follows a finished step, undo or redo.
            if (!(words >> mode >> rate) || row > rowCount)
                break;
            content.Position = {row, static_cast<uint8_t>(mode), rate};
            content.Running.reset();
            continue;
        }
        TStepRecord record;
        // Row and running blocks must name a row from 1 to one past the last row read. A running
        // block is kept aside until a later row block or current line clears it.
        if ((word != "row" && word != "running") || row < 1 || row > rowCount + 1 || !ReadBlock(in, record))
            break;
        if (word == "row") {
            // Example: with 4 rows read, a row 3 block cuts the list to 2 and appends, leaving 3;
            // the old rows 3 and 4 are gone.
            content.Rows.resize(static_cast<size_t>(row - 1));
            content.Rows.push_back(std::move(record));
            content.Running.reset();
        } else {
            content.Running = std::move(record);
            content.RunningRow = row;
        }
    }
    // A later row block can shrink the rows below a current line read earlier, so the position is
    // capped here.
    if (content.Position.Row > static_cast<int>(content.Rows.size()))
        content.Position.Row = static_cast<int>(content.Rows.size());
    return content;
}

void ReplaceFile(const std::filesystem::path& file, const std::string& text) {
    // O_TRUNC overwrites any temp left by an earlier failed write.
    const std::filesystem::path temp = file.string() + ".new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw TError(TErrorKind::Io, "Can not write " + temp.string() + ": " + SystemText(errno));
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            throw TError(TErrorKind::Io, "Can not write " + temp.string() + ": " + SystemText(error));
        }
        done += static_cast<size_t>(written);
    }
    ::close(fd);
    // When the rename fails, the temp is removed and the old file stays as it was.
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        throw TError(TErrorKind::Io, "Can not write " + file.string() + ": " + SystemText(error));
    }
}

} // namespace tq
