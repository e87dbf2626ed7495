#include "CodecSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace tq::test {
namespace {

// One job: a new document whose store holds this process's id, read back after the
// other job has had time to write its own. 0 when the store held only ours.
int RunJob(const std::filesystem::path& tempFolder) {
    Tcodec codec(tempFolder);
    const TtqAudiodata data = codec.NewDocument(1, 8000);
    const pid_t self = ::getpid();
    data.Store->Write(&self, sizeof self);
    ::usleep(20000);
    pid_t stored = 0;
    data.Store->Seek(0, TSeekOrigin::Begin);
    data.Store->ReadBuffer(&stored, sizeof stored);
    return stored == self && data.Store->Size() == sizeof self ? 0 : 1;
}

// Two jobs released at the same instant take their stamps in the same millisecond: each
// still gets a store of its own, and each deletes only its own.
TEST(StoreName, JobsStartedTogetherKeepTheirOwnStores) {
    TTempDir temp;
    int wrong = 0;
    for (int round = 0; round < 50; ++round) {
        int release[2];
        ASSERT_EQ(::pipe(release), 0);
        pid_t jobs[2];
        for (pid_t& job : jobs) {
            job = ::fork();
            if (job == 0) {
                ::close(release[1]);
                char ignored;
                if (::read(release[0], &ignored, 1) < 0)
                    ::_exit(2);
                int result = 3;
                try {
                    result = RunJob(temp.Path());
                } catch (...) {
                }
                ::_exit(result);
            }
        }
        ::close(release[0]);
        ::close(release[1]);
        for (const pid_t job : jobs) {
            int status = 0;
            ::waitpid(job, &status, 0);
            wrong += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(StoreFilesIn(temp.Path()), 0);
}

} // namespace
} // namespace tq::test
