// Byte sources (memory, gzip, prefetching) and input files.
#include "package/Input.h"
#include "package/Source.h"
#include "package/Zip.h"

#include "ZipBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace sspkg;

namespace {

// All of a source; false with its error when it fails.
bool Drain(ByteSource& src, std::string& out, std::string& why, size_t* chunks = nullptr) {
    out.clear();
    std::string_view chunk;
    for (size_t guard = 0; guard < 1000000; ++guard) {
        if (!src.Next(chunk)) {
            why = src.Error();
            return false;
        }
        if (chunk.empty()) return true;
        if (chunks) ++*chunks;
        out.append(chunk.data(), chunk.size());
    }
    why = "runaway";
    return false;
}

std::string Text(size_t n) {
    std::string s;
    for (size_t i = 0; s.size() < n; ++i) s += std::to_string(i * 2654435761u % 1000003) + ";";
    s.resize(n);
    return s;
}

// Hands out `chunks` chunks of `size` bytes, then fails or throws.
class ScriptedSource : public ByteSource {
public:
    enum Ending { END, FAIL, THROW };
    ScriptedSource(int chunks, size_t size, Ending ending) : left_(chunks), data_(size, 'x'), ending_(ending) {}
    bool Next(std::string_view& chunk) override {
        chunk = {};
        if (left_ > 0) {
            --left_;
            data_[0] = static_cast<char>('a' + left_ % 26);
            chunk = data_;
            return true;
        }
        if (ending_ == FAIL) {
            error_ = "damaged: scripted failure";
            return false;
        }
        if (ending_ == THROW) throw std::runtime_error("scripted exception");
        return true;
    }

private:
    int left_;
    std::string data_;
    Ending ending_;
};

}  // namespace

TEST(Source, MemoryHandsOutChunksOfTheGivenSize) {
    std::string data = Text(1000);
    for (size_t chunk : {0, 1, 7, 999, 1000, 5000}) {
        MemorySource src(data, chunk);
        std::string out, why;
        size_t chunks = 0;
        ASSERT_TRUE(Drain(src, out, why, &chunks));
        EXPECT_EQ(out, data);
        EXPECT_EQ(chunks, chunk == 0 ? 1 : (data.size() + chunk - 1) / chunk) << chunk;
    }
    MemorySource empty("");
    std::string_view c = "x";
    EXPECT_TRUE(empty.Next(c));
    EXPECT_TRUE(c.empty());
}

TEST(Source, GzipReadsEveryMemberAndChecksEach) {
    std::string a = Text(700000), b = "second member", c = Text(3000);
    std::string stream = ziptest::Gzip(a, "sheet.xml") + ziptest::Gzip(b) + ziptest::Gzip(c);
    ASSERT_TRUE(IsGzip(stream));
    std::string out, why;
    size_t chunks = 0;
    ASSERT_TRUE(Drain(*OpenGzip(stream), out, why, &chunks)) << why;
    EXPECT_EQ(out, a + b + c);
    EXPECT_GT(chunks, 2u);  // the large member comes in pieces

    ASSERT_TRUE(Drain(*OpenGzip(stream + std::string(512, '\0')), out, why)) << why;
    EXPECT_EQ(out, a + b + c);

    // A member ending just past an output chunk: the inflater has read ahead into the trailer
    // in an earlier step, and the next member must still be found where it starts.
    for (size_t n : {262143u, 262144u, 262145u, 524289u}) {
        std::string first = Text(n);
        ASSERT_TRUE(Drain(*OpenGzip(ziptest::Gzip(first) + ziptest::Gzip("tail")), out, why))
            << n << ": " << why;
        EXPECT_EQ(out, first + "tail") << n;
    }

    struct Bad {
        const char* what;
        std::string data;
        const char* reason;
        uint64_t max;
    };
    std::string one = ziptest::Gzip(b);
    std::string badCrc = one, badLen = one, badMethod = one, reserved = one;
    badCrc[badCrc.size() - 8] ^= 1;
    badLen[badLen.size() - 4] ^= 1;
    badMethod[2] = 9;
    reserved[3] = static_cast<char>(0x80);
    const std::vector<Bad> cases = {
        {"CRC", badCrc, "damaged: CRC mismatch in the gzip stream", 1u << 30},
        {"CRC of a later member", one + badCrc, "CRC mismatch", 1u << 30},
        {"length", badLen, "length mismatch", 1u << 30},
        {"method", badMethod, "compression method 9", 1u << 30},
        {"reserved flags", reserved, "reserved gzip header flags", 1u << 30},
        {"not gzip", "hello, world", "not a gzip stream", 1u << 30},
        {"trailing garbage", one + "garbage!!!", "data after the last gzip member", 1u << 30},
        {"bomb", ziptest::Gzip(std::string(10u << 20, '\0')), "expands beyond 1048576 bytes", 1u << 20},
        {"bomb across members", one + one + one, "expands beyond 30 bytes", 30},
        {"empty", "", "not a gzip stream", 1u << 30},
    };
    for (const Bad& bad : cases) {
        std::unique_ptr<ByteSource> src = OpenGzip(bad.data, bad.max);
        EXPECT_FALSE(Drain(*src, out, why)) << bad.what;
        EXPECT_NE(why.find(bad.reason), std::string::npos) << bad.what << ": " << why;
        std::string_view chunk;
        EXPECT_FALSE(src->Next(chunk)) << bad.what;  // stays failed
    }
    // Every truncation of a member is refused.
    for (size_t n = 1; n < one.size(); ++n) {
        EXPECT_FALSE(Drain(*OpenGzip(std::string_view(one).substr(0, n)), out, why)) << n;
        EXPECT_FALSE(why.empty()) << n;
    }
}

TEST(Source, PrefetchPassesEverythingThroughInOrder) {
    std::string data = Text(3000000);
    std::string stream = ziptest::Gzip(data);
    std::string out, why;
    ASSERT_TRUE(Drain(*Prefetch(OpenGzip(stream)), out, why)) << why;
    EXPECT_EQ(out, data);

    for (ScriptedSource::Ending ending : {ScriptedSource::FAIL, ScriptedSource::THROW}) {
        std::unique_ptr<ByteSource> src =
            Prefetch(std::unique_ptr<ByteSource>(new ScriptedSource(10, 1000, ending)));
        size_t chunks = 0;
        EXPECT_FALSE(Drain(*src, out, why, &chunks));
        EXPECT_EQ(chunks, 10u);  // what came before the failure is delivered first
        EXPECT_EQ(out.size(), 10000u);
        EXPECT_NE(why.find(ending == ScriptedSource::FAIL ? "scripted failure" : "scripted exception"),
                  std::string::npos)
            << why;
        std::string_view chunk;
        EXPECT_FALSE(src->Next(chunk));
    }
    ASSERT_TRUE(Drain(*Prefetch(std::unique_ptr<ByteSource>(new ScriptedSource(0, 1, ScriptedSource::END))), out, why));
    EXPECT_TRUE(out.empty());
}

TEST(Source, PrefetchStopsWhenTheConsumerLeavesEarly) {
    // The worker is blocked on a full queue, or in the middle of producing, when the source goes.
    for (int taken = 0; taken < 6; ++taken) {
        std::unique_ptr<ByteSource> src =
            Prefetch(std::unique_ptr<ByteSource>(new ScriptedSource(1000000, 4096, ScriptedSource::END)));
        std::string_view chunk;
        for (int i = 0; i < taken; ++i) ASSERT_TRUE(src->Next(chunk));
        if (taken % 2) usleep(2000);
    }
}

TEST(Input, MapsFilesAndRefusesWhatItCannotRead) {
    char dir[] = "/tmp/ssmod_input_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string base = dir;
    std::string data = Text(100000);
    {
        std::ofstream(base + "/data.bin", std::ios::binary) << data;
        std::ofstream(base + "/empty.bin", std::ios::binary);
    }
    InputFile in;
    std::string why;
    ASSERT_TRUE(in.Open(base + "/data.bin", why)) << why;
    EXPECT_EQ(in.View(), data);
    ASSERT_TRUE(in.Open(base + "/empty.bin", why)) << why;
    EXPECT_TRUE(in.View().empty());
    EXPECT_FALSE(in.Open(base + "/data.bin", why, 99999));
    EXPECT_NE(why.find("larger than the limit"), std::string::npos) << why;
    EXPECT_TRUE(in.View().empty());
    EXPECT_FALSE(in.Open(base + "/missing.bin", why));
    EXPECT_NE(why.find("missing.bin"), std::string::npos) << why;
    EXPECT_FALSE(in.Open(base, why));
    EXPECT_NE(why.find("directory"), std::string::npos) << why;

    // A file that cannot be mapped (a pipe) is read to its end, under the same cap.
    std::string fifo = base + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FILE* f = std::fopen(fifo.c_str(), "wb");
        if (f) {
            std::fwrite(data.data(), 1, data.size(), f);
            std::fclose(f);
        }
        _exit(0);
    }
    ASSERT_TRUE(in.Open(fifo, why)) << why;
    EXPECT_EQ(in.View(), data);
    int status = 0;
    waitpid(child, &status, 0);

    // "-" reads standard input to its end, under the cap.
    for (unsigned long long cap : {1ull << 20, 99999ull}) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            close(fds[0]);
            size_t at = 0;
            while (at < data.size()) {
                ssize_t n = write(fds[1], data.data() + at, data.size() - at);
                if (n <= 0) break;
                at += static_cast<size_t>(n);
            }
            _exit(0);
        }
        close(fds[1]);
        int saved = dup(0);
        dup2(fds[0], 0);
        close(fds[0]);
        bool ok = in.Open("-", why, cap);
        dup2(saved, 0);
        close(saved);
        waitpid(writer, &status, 0);
        if (cap > data.size()) {
            ASSERT_TRUE(ok) << why;
            EXPECT_EQ(in.View(), data);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(why.find("standard input: larger than 99999 bytes"), std::string::npos) << why;
        }
    }

    std::remove((base + "/data.bin").c_str());
    std::remove((base + "/empty.bin").c_str());
    std::remove(fifo.c_str());
    rmdir(dir);
}

// Pages handed back from a mapped file read back the same; memory that is no mapped file (the
// heap, where handing back would lose the bytes) is left as it is.
TEST(Input, ReleasedPagesReadBackTheSameAndOtherMemoryIsKept) {
    char dir[] = "/tmp/ssmod_release_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/data.bin";
    std::string data = Text(3 << 20);
    std::ofstream(path, std::ios::binary) << data;
    InputFile in;
    std::string why;
    ASSERT_TRUE(in.Open(path, why)) << why;
    ASSERT_EQ(in.View(), data);
    sspkg::ReleaseMapped(in.View().data(), in.View().size());
    EXPECT_EQ(in.View(), data);
    std::string heap = data;
    sspkg::ReleaseMapped(heap.data(), heap.size());
    EXPECT_EQ(heap, data);
    // A zip entry read from a mapped file hands back what it passes and reads the same.
    ziptest::Item stored{"a.bin", data};
    stored.deflate = false;
    ziptest::Item deflated{"b.bin", data};
    std::ofstream(path, std::ios::binary | std::ios::trunc) << ziptest::Build({stored, deflated}, ziptest::Options()).bytes;
    ASSERT_TRUE(in.Open(path, why)) << why;
    sspkg::ZipArchive archive;
    ASSERT_TRUE(archive.Open(in.View(), why)) << why;
    for (const char* name : {"a.bin", "b.bin"}) {
        std::string out;
        ASSERT_TRUE(archive.ReadAll(*archive.Find(name), out, why)) << why;
        EXPECT_EQ(out, data) << name;
    }
    std::remove(path.c_str());
    rmdir(dir);
}
