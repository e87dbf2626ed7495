#include "cli/TagsCommand.h"

#include "cli/CodecJob.h"
#include "cli/Commands.h"
#include "engine/codec/Tags.h"

#include <cstdio>

namespace tq::cli {
namespace {

constexpr const char* kUsage = "usage: tonequill-cli tags FILE [FIELD=VALUE ...]";

std::string FieldNames() {
    std::string names;
    for (const TTagField& field : TagFields())
        names += (names.empty() ? "" : ", ") + std::string(field.Name);
    return names;
}

struct TTagChange {
    const TTagField* Field;
    std::string Value;
};

// FIELD=VALUE arguments; false (and a message) for one that is not.
bool ParseChanges(const std::vector<std::string>& args, std::vector<TTagChange>& changes) {
    for (size_t i = 1; i < args.size(); ++i) {
        const size_t equals = args[i].find('=');
        if (equals == std::string::npos) {
            PrintError(kUsage);
            return false;
        }
        const std::string name = args[i].substr(0, equals);
        const TTagField* field = FindTagField(name);
        if (!field) {
            PrintError("Unknown tag field \"" + name + "\" (the fields are " + FieldNames() + ")");
            return false;
        }
        changes.push_back({field, args[i].substr(equals + 1)});
    }
    return true;
}

// Every change must be one the file's tag kind keeps, or nothing is written.
bool CanWrite(const Tcodec& codec, const std::vector<TTagChange>& changes) {
    for (const TTagChange& change : changes)
        if (!KeepsTagField(codec.CodecType, *change.Field)) {
            PrintError("The tags of \"" + codec.FileName.string() + "\" can not hold " + change.Field->Name);
            return false;
        }
    return true;
}

} // namespace

void PrintTags(const Tcodec& codec) {
    bool anyTag = false;
    for (const TTagField& field : TagFields()) {
        const std::string& text = codec.*field.Text;
        if (text.empty())
            continue;
        std::printf("Tag %s: %s\n", field.Name, text.c_str());
        anyTag = true;
    }
    if (!anyTag)
        std::printf("Tags: none\n");
}

// tonequill-cli tags FILE [FIELD=VALUE ...]: prints the file's tags, or changes the
// fields given (an empty VALUE removes one) in the file itself; a failure leaves the
// file as it was.
int RunTags(const std::vector<std::string>& args) {
    std::vector<TTagChange> changes;
    if (args.empty()) {
        PrintError(kUsage);
        return kExitFailed;
    }
    if (!ParseChanges(args, changes))
        return kExitFailed;
    TCodecJob job;
    if (!job.CanDecode(args[0]))
        return kExitFailed;
    auto codec = job.MakeCodec();
    codec->FileName = args[0];
    codec->CodecType = FindFileFormat(codec->FileName)->Type;
    ReadTags(*codec);
    if (changes.empty()) {
        PrintTags(*codec);
        return kExitOk;
    }
    if (!CanWrite(*codec, changes))
        return kExitFailed;
    for (const TTagChange& change : changes)
        (*codec).*change.Field->Text = change.Value;
    RewriteTags(*codec);
    return kExitOk;
}

} // namespace tq::cli
