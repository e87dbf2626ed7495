/*
 * Child side of the scan: for each argument after the flag, it opens the library with one host and
 * sends a BEGIN line and then the record to descriptor kScanChildFd. Because BEGIN is sent before
 * the library is touched, the parent's output names the path even when the process dies inside it.
 */
#include "engine/vsthost/ScanChild.h"

#include "engine/shell/Errors.h"
#include "engine/vsthost/VstHost.h"
#include "engine/vsthost/VstScan.h"

#include <cstring>
#include <sstream>
#include <unistd.h>

namespace tq {
namespace {

// Everything goes out at once, so the parent never reads half a line of a finished step.
void Send(const std::string& text) {
    // Keeps writing after partial writes; an error or a zero-byte write stops without a report.
    for (size_t sent = 0; sent < text.size();) {
        const ssize_t written = ::write(kScanChildFd, text.data() + sent, text.size() - sent);
        if (written <= 0)
            return;
        sent += static_cast<size_t>(written);
    }
}

// Adds one item, opens it and copies its values into the record; any exception becomes the
// record's error, preferring the item's own LastError text.
TVstScanRecord Inspect(TVstHost& host, const char* path) {
    TVstScanRecord record;
    record.Path = path;
    TVstPlugIn& item = host.AddPlugIn();
    item.DLLFileName = path;
    try {
        item.Open();
        record.Usable = true;
        record.Product = item.GetProductString();
        record.Vendor = item.GetVendorString();
        record.EffectName = item.GetEffectName();
        record.UniqueId = item.UniqueId;
        record.NumParams = item.numParams;
        record.NumInputs = item.numInputs;
        record.NumOutputs = item.numOutputs;
        record.Flags = item.EffectOptions;
        record.InitialDelay = item.InitialDelay;
        record.ShellPlugIns = item.ShellPlugIns;
    } catch (const std::exception& error) {
        record.Error = item.LastError().empty() ? error.what() : item.LastError();
    }
    item.Unload();
    // The list is emptied after each library, so the host holds at most one item while the next
    // one opens.
    host.VstPlugIns().clear();
    return record;
}

} // namespace

// Only an exact match of the first argument counts as a child call.
bool IsScanChildCall(int argc, char** argv) { return argc >= 2 && std::strcmp(argv[1], kScanChildArgument) == 0; }

// Returns 0 even when libraries failed; failures travel inside the records.
int RunScanChild(int argc, char** argv) {
    TVstHost host;
    for (int i = 2; i < argc; ++i) {
        Send(std::string("BEGIN ") + argv[i] + "\n");
        std::ostringstream out;
        WriteScanRecord(out, Inspect(host, argv[i]), false);
        Send(out.str());
    }
    return 0;
}

} // namespace tq
