/*
 * Checks that TJobFolder gives a job its own subfolder of the temp folder and records the partial
 * output files it is writing. RemoveAbandonedJobs must delete the folders and recorded partials of
 * jobs whose process is gone, while leaving running jobs and unrelated files alone. A forked child
 * creates a job and ends through _exit, leaving the state a killed job would leave. When a job
 * object is destroyed normally, it takes its folder and the partials still recorded with it, but
 * not those dropped with ForgetPartial.
 */
#include "engine/shell/JobFolder.h"
#include "support/TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tq;

namespace {

// Directory iteration order is unspecified, so the names are sorted before comparison.
std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(JobFolder, ALaterJobRemovesOnlyWhatKilledJobsLeft) {
    test::TTempDir dir;
    const auto temp = dir / "Temp";
    std::filesystem::create_directory(temp);
    test::WriteAll(temp / "File2026121303.wfc", "the editor's document");
    const auto deadPartial = dir / ".dead.wav.AbCdEf";
    const auto livePartial = dir / ".live.wav.XyZ123";

    // A job that dies without cleaning up, holding a store and a partial output.
    const pid_t child = ::fork();
    // The child runs no destructors because it leaves through _exit, so its job folder and partial
    // stay on disk.
    if (child == 0) {
        TJobFolder job(temp);
        test::WriteAll(job.Path() / "File1.wfc", "store");
        test::WriteAll(deadPartial, "partial");
        job.RecordPartial(deadPartial);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Stops early if the child did not exit normally, since the sweep below would then check
    // nothing meaningful.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_TRUE(std::filesystem::exists(deadPartial));

    TJobFolder running(temp);
    test::WriteAll(running.Path() / "File2.wfc", "store");
    test::WriteAll(livePartial, "partial");
    running.RecordPartial(livePartial);

    // Exactly one job is abandoned: the child's. The running job in this process is left alone.
    EXPECT_EQ(RemoveAbandonedJobs(temp), 1);
    EXPECT_FALSE(std::filesystem::exists(deadPartial));
    EXPECT_TRUE(std::filesystem::exists(livePartial));
    EXPECT_TRUE(std::filesystem::exists(running.Path() / "File2.wfc"));
    // Only the editor's document and the live job's folder remain; the dead job's folder is gone.
    EXPECT_EQ(Names(temp), (std::vector<std::string>{"File2026121303.wfc", running.Path().filename().string()}));
    // A second sweep finds nothing left to remove.
    EXPECT_EQ(RemoveAbandonedJobs(temp), 0);
}

TEST(JobFolder, AJobTakesItsFolderAndNotedPartialsWithItButNotForgottenOnes) {
    test::TTempDir dir;
    const auto noted = dir / ".a.wav.111111";
    const auto forgotten = dir / ".b.wav.222222"; // became the user's file meanwhile, say
    {
        TJobFolder job(dir.Path());
        EXPECT_EQ(job.Path().parent_path(), dir.Path());
        test::WriteAll(job.Path() / "File1.wfc", "store");
        for (const auto& partial : {noted, forgotten}) {
            test::WriteAll(partial, "partial");
            job.RecordPartial(partial);
        }
        job.ForgetPartial(forgotten);
    }
    // Only the forgotten partial survives; the job folder and the noted partial went with the job.
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{forgotten.filename().string()}));
}
