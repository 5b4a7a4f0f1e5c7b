// Writing a WAV file over an earlier one: the new file replaces the old whole, and a write that fails
// part-way (the disk full, a file size limit) leaves the old file as it was and no stray file beside it.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "music/wav_file.h"

namespace musictest {
namespace {

namespace fs = std::filesystem;

class WavFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = "capy-wav-";
        name += std::to_string(::getpid());
        name += '-';
        name += ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = fs::temp_directory_path() / name;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    static std::vector<uint8_t> Bytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The names in the folder, so a left-over temporary file shows.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        return names;
    }

    fs::path dir_;
    eng::LogCapture log;
};

TEST_F(WavFileTest, ANewExportReplacesTheOldOneWholeAndLeavesNothingBeside) {
    const fs::path file = dir_ / "take.wav";
    const std::vector<float> longTake(4000, 0.25f), shortTake(10, -0.5f);
    ASSERT_TRUE(capy::WriteWav16(file.string(), longTake, 44100, 2));
    ASSERT_TRUE(capy::WriteWav16(file.string(), shortTake, 44100, 2));
    EXPECT_EQ(Bytes(file), capy::EncodeWav16(shortTake, 44100, 2)) << "no tail of the longer take is left";
    EXPECT_EQ(Names(), std::vector<std::string>{"take.wav"});

    // A bare file name is written in the working folder, its temporary beside it.
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    const bool bare = capy::WriteWav16("bare.wav", shortTake, 44100, 2);
    fs::current_path(before);
    EXPECT_TRUE(bare);
    EXPECT_EQ(Bytes(dir_ / "bare.wav"), capy::EncodeWav16(shortTake, 44100, 2));
}

// The write runs in a child process whose file size limit is below the new file: its write fails
// part-way, as on a full disk. The earlier export must come through byte for byte.
TEST_F(WavFileTest, AWriteThatFailsPartWayKeepsTheEarlierExport) {
    const fs::path file = dir_ / "take.wav";
    const std::vector<float> first(100, 0.5f), second(200000, 0.1f);
    ASSERT_TRUE(capy::WriteWav16(file.string(), first, 44100, 2));
    const std::vector<uint8_t> earlier = Bytes(file);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of killing the child
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(capy::WriteWav16(file.string(), second, 44100, 2) ? 0 : 7);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7) << "the write reports its failure";
    EXPECT_EQ(Bytes(file), earlier);
    EXPECT_EQ(Names(), std::vector<std::string>{"take.wav"}) << "the cut temporary file is removed";
}

TEST_F(WavFileTest, APathThatCannotBeWrittenFailsWithAReason) {
    fs::create_directories(dir_ / "a folder.wav");
    fs::create_directories(dir_ / "locked");
    fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const bool rootIgnoresModes = ::geteuid() == 0;
    const struct {
        const char* name;
        fs::path path;
        bool skip;
    } cases[] = {
        {"a missing folder", dir_ / "no such folder" / "take.wav", false},
        {"a folder in the way", dir_ / "a folder.wav", false},
        {"a read-only folder", dir_ / "locked" / "take.wav", rootIgnoresModes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.skip) continue;
        log.Clear();
        EXPECT_FALSE(capy::WriteWav16(c.path.string(), {0.5f, -0.5f}, 44100, 2));
        const std::string path = c.path.string();
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "[WAV] 无法写入 " + path + ": "));
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "a folder.wav"));
    std::vector<std::string> names = Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a folder.wav", "locked"})) << "no temporary file is left";
    EXPECT_TRUE(fs::is_empty(dir_ / "locked") || rootIgnoresModes);
}

}  // namespace
}  // namespace musictest
