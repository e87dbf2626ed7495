/*
 * The trace writer: one process-wide file created anew by Open, each entry flushed at once.
 * ShowTail closes the file, reads the last kTailLines lines backwards in 256-byte chunks, then
 * reopens the file for appending so tracing can go on.
 */
#include "engine/diagnostics/Trace.h"

#include "engine/diagnostics/Capture.h"

#include <algorithm>

namespace tq {

TTrace::~TTrace() { Close(); }

void TTrace::Open(const std::filesystem::path& folder) {
    // Closing first keeps a second Open from leaking the earlier handle.
    Close();
    path_ = folder / kFileName;
    // "w" truncates; a failed open leaves file_ null and later writes do nothing.
    file_ = std::fopen(path_.c_str(), "w");
}

void TTrace::Close() {
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

void TTrace::SetSwitches(bool enabled, bool strict) {
    enabled_ = enabled;
    strict_ = strict;
}

void TTrace::Trace(const std::string& text) {
    // The suspension lives until Trace returns, so capture stays off through the whole write.
    TCaptureSuspension suspension;
    if (!text.empty())
        WriteLine(text);
}

void TTrace::WriteLine(const std::string& text) {
    if (!file_)
        return;
    std::fputs(text.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

std::vector<std::string> TTrace::ShowTail() {
    constexpr long kChunk = 256;
    std::vector<std::string> lines;
    // Closed before reading and reopened at the end.
    Close();
    std::FILE* in = std::fopen(path_.c_str(), "rb");
    long pos = 0;
    if (in && std::fseek(in, 0, SEEK_END) == 0)
        pos = std::max(0L, std::ftell(in));
    for (int i = 0; i < kTailLines; ++i) {
        if (!in || pos <= 0) {
            lines.emplace_back();
            continue;
        }
        // Each step reads up to 256 bytes ending at pos; the text after the last LF is a line and
        // pos moves to that LF. For "a\nb\n" this gives "", "b", "a", then empty lines. A chunk
        // with no LF is taken whole and sets pos to 0, ending the reading.
        const long start = std::max(0L, pos - kChunk);
        std::string chunk(static_cast<size_t>(pos - start), '\0');
        std::fseek(in, start, SEEK_SET);
        chunk.resize(std::fread(chunk.data(), 1, chunk.size(), in));
        const size_t lf = chunk.rfind('\n');
        std::string line;
        if (lf == std::string::npos) {
            line = chunk;
            pos = 0;
        } else {
            line = chunk.substr(lf + 1);
            pos = start + static_cast<long>(lf);
        }
        // A trailing CR is dropped so CRLF files give the same lines.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    if (in)
        std::fclose(in);
    // Reopened with "a" so the existing content is kept; only when Open has set a path.
    if (!path_.empty())
        file_ = std::fopen(path_.c_str(), "a");
    return lines;
}

TTrace& Tracer() {
    static TTrace trace;
    return trace;
}

} // namespace tq
