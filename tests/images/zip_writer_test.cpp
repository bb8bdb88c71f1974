/*
 * Checks the CRC and the ZIP bytes built in memory at three levels: against fixed hex, by
 * following offsets from the end record to the central headers and on to the local ones, and by
 * having Python's zipfile read the file. The CRC has its own test because the archive headers
 * carry its values. buildZip returns a Result, so each test that reads the bytes first asserts
 * ok().
 */
#include "ui/images/zip_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace nivora {
namespace {

// Reads a little-endian number from its highest byte down, so the bytes 50 4b 05 06 give
// 0x06054b50. The cast to std::uint8_t is needed because a char of 0x80 or more may be negative
// and would then set all the upper bits. Four bytes must exist from at onward.
std::uint32_t read32(const QByteArray& bytes, qsizetype at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | std::uint8_t(bytes[at + i]);
    return value;
}

std::uint16_t read16(const QByteArray& bytes, qsizetype at)
{
    return std::uint16_t(std::uint8_t(bytes[at]) | (std::uint8_t(bytes[at + 1]) << 8));
}

TEST(Crc32, KnownValues)
{
    EXPECT_EQ(crc32(QByteArray("123456789")), 0xCBF43926u);
    EXPECT_EQ(crc32(QByteArray()), 0u);
    EXPECT_EQ(crc32(QByteArray("The quick brown fox jumps over the lazy dog")), 0x414FA339u);
}

TEST(BuildZip, EmptyArchiveIsTheEndRecordAlone)
{
    const Result<QByteArray> zip = buildZip({});
    ASSERT_TRUE(zip.ok());
    EXPECT_EQ(*zip,
              QByteArray::fromHex("504b0506"
                                  "0000"
                                  "0000"
                                  "0000"
                                  "0000"
                                  "00000000"
                                  "00000000"
                                  "0000"));
}

TEST(BuildZip, OneEntryByteForByte)
{
    const Result<QByteArray> zip = buildZip({{"a.jpg", QByteArray("xyz")}});
    ASSERT_TRUE(zip.ok());
    const QByteArray crc = QByteArray::fromHex("67ba8eeb"); // crc32("xyz") = 0xEB8EBA67, little-endian
    ASSERT_EQ(crc32(QByteArray("xyz")), 0xEB8EBA67u);
    // The local header, name and data take 30 + 5 + 3 = 38 bytes (0x26), which is where the
    // central directory starts. Its single header takes 46 + 5 = 51 bytes (0x33). The end record
    // holds both, size before offset, so another name or content length changes them too.
    const QByteArray expected = QByteArray::fromHex("504b0304"
                                                    "1400"
                                                    "0008"
                                                    "0000"
                                                    "0000"
                                                    "0000")
        + crc
        + QByteArray::fromHex("03000000"
                              "03000000"
                              "0500"
                              "0000")
        + "a.jpg" + "xyz"
        + QByteArray::fromHex("504b0102"
                              "1400"
                              "1400"
                              "0008"
                              "0000"
                              "0000"
                              "0000")
        + crc
        + QByteArray::fromHex("03000000"
                              "03000000"
                              "0500"
                              "0000"
                              "0000"
                              "0000"
                              "0000"
                              "00000000"
                              "00000000")
        + "a.jpg"
        + QByteArray::fromHex("504b0506"
                              "0000"
                              "0000"
                              "0100"
                              "0100"
                              "33000000"
                              "26000000"
                              "0000");
    EXPECT_EQ(zip->toHex(), expected.toHex());
}

TEST(BuildZip, OffsetsAndUtf8NamesOfSeveralEntries)
{
    const std::string name2 = "写真 (2).png";
    const Result<QByteArray> zip = buildZip(
        {{"a.jpg", QByteArray(10, 'a')}, {name2, QByteArray()}, {"c.png", QByteArray(3, 'c')}});
    ASSERT_TRUE(zip.ok());
    const QByteArray& bytes = *zip;
    // Without an archive comment the end record is exactly 22 bytes, as in the empty archive
    // above.
    const qsizetype end = bytes.size() - 22;
    ASSERT_EQ(read32(bytes, end), 0x06054b50u);
    EXPECT_EQ(read16(bytes, end + 8), 3);
    EXPECT_EQ(read16(bytes, end + 10), 3);
    const std::uint32_t centralOffset = read32(bytes, end + 16);
    const std::uint32_t centralSize = read32(bytes, end + 12);
    EXPECT_EQ(centralOffset + centralSize, std::uint32_t(end));
    // name2 is 14 bytes, as each kanji takes three in UTF-8, so the sum is 45 + 44 + 38 = 127.
    // Offsets count bytes, not characters.
    EXPECT_EQ(centralOffset, (30 + 5 + 10) + (30 + name2.size() + 0) + (30 + 5 + 3));

    // Each central header points at its local header, which carries the same name and fields.
    qsizetype at = centralOffset;
    const std::string names[] = {"a.jpg", name2, "c.png"};
    for (const std::string& name : names) {
        ASSERT_EQ(read32(bytes, at), 0x02014b50u);
        // This flag marks the name as UTF-8, and it is expected on the plain ASCII names too.
        EXPECT_EQ(read16(bytes, at + 8), 0x0800);
        EXPECT_EQ(read16(bytes, at + 12), 0); // time
        EXPECT_EQ(read16(bytes, at + 14), 0); // date
        const std::uint16_t nameLength = read16(bytes, at + 28);
        EXPECT_EQ(bytes.mid(at + 46, nameLength).toStdString(), name);
        const std::uint32_t local = read32(bytes, at + 42);
        EXPECT_EQ(read32(bytes, local), 0x04034b50u);
        EXPECT_EQ(read32(bytes, local + 14), read32(bytes, at + 16));
        EXPECT_EQ(bytes.mid(local + 30, nameLength).toStdString(), name);
        // The next header follows directly only because the extra field and the comment are empty.
        at += 46 + nameLength;
    }
}

TEST(BuildZip, RefusesWhatNeedsZip64)
{
    // The end record counts entries in 16 bits, so 65535 is the most that fits. The length of a
    // name is a 16-bit field as well.
    std::vector<ZipEntry> many(65536, ZipEntry{"x.jpg", QByteArray()});
    EXPECT_FALSE(buildZip(many).ok());
    EXPECT_TRUE(buildZip(std::vector<ZipEntry>(65535, ZipEntry{"x.jpg", QByteArray()})).ok());
    EXPECT_FALSE(buildZip({{std::string(65536, 'n'), QByteArray()}}).ok());
}

// An independent reader (Python's zipfile, in every Debian base system) lists, dates and
// checks the CRCs of what we wrote.
TEST(BuildZip, OpensInAnIndependentReader)
{
    const Result<QByteArray> zip = buildZip(
        {{"notes_1.jpg", QByteArray(1000, '\x11')}, {"名前.png", QByteArray("png")}});
    ASSERT_TRUE(zip.ok());
    const std::string path = ::testing::TempDir() + "nivora_zip_writer_test.zip";
    {
        // The inner block closes the stream, so the file is complete before Python opens it.
        std::ofstream out(path, std::ios::binary);
        out.write(zip->constData(), zip->size());
    }
    // The shell gets this script within single quotes, so it must contain none itself.
    const std::string script
        = "import sys, zipfile\n"
          "z = zipfile.ZipFile(sys.argv[1])\n"
          "assert z.testzip() is None\n"
          "for i in z.infolist():\n"
          "    print(i.filename, i.file_size, i.compress_type, i.flag_bits, i.date_time[3:], len(z.read(i)))\n";
    // Errors join the normal output, so a Python traceback shows up in the failure message below.
    const std::string command = "python3 -c '" + script + "' " + path + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    EXPECT_EQ(pclose(pipe), 0) << output;
    // After the name and size come 0 for stored without compression and 2048, which is the 0x0800
    // flag checked above.
    EXPECT_EQ(output, "notes_1.jpg 1000 0 2048 (0, 0, 0) 1000\n名前.png 3 0 2048 (0, 0, 0) 3\n");
    std::remove(path.c_str());
}

} // namespace
} // namespace nivora
