#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "library/dos.h"
#include "library/state.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "support/isolation.h"

using namespace qor;
using qor_test::library_test;

namespace {

char* name40(const char* text) {
  static char field[41];
  set_field(field, 40, text);
  return field;
}

}  // namespace

class DosLayer : public library_test {
 protected:
  void SetUp() override {
    library_test::SetUp();
    qor_test::script_keys(std::string(10, '\r'));  // answers for the notices
  }
};

TEST_F(DosLayer, OpenOfAMissingFileLeavesTheUnitClosedWithTheDosCode) {
  EXPECT_EQ(unit_open(3, name40("missing.dat")), 0);
  EXPECT_EQ(unit_table.handle[3], -1);
  EXPECT_EQ(last_dos_error, 2);
  EXPECT_EQ(unit_table.position[3], 0);
}

TEST_F(DosLayer, BadUnitNumbersAreRefusedWithoutTouchingAnything) {
  last_dos_error = 17;
  for (int unit : {0, 10, -1}) {
    EXPECT_EQ(unit_open(unit, name40("x")), 1);
    EXPECT_EQ(unit_create(unit, name40("x")), 1);
    EXPECT_EQ(unit_close(unit), 1);
  }
  EXPECT_EQ(last_dos_error, 17);
  EXPECT_FALSE(qor_test::file_present("x"));
}

TEST_F(DosLayer, ClosingAClosedUnitKeepsTheErrorWord) {
  last_dos_error = 5;
  EXPECT_EQ(unit_close(4), 0);
  EXPECT_EQ(last_dos_error, 5);
}

TEST_F(DosLayer, LongTransfersGoInChunksAndMoveThePosition) {
  std::vector<uint8_t> data(70000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  unit_create(5, name40("big.bin"));
  ASSERT_NE(unit_table.handle[5], -1);
  unit_table.transfer_count = 70000;
  EXPECT_EQ(unit_write_block(5, data.data()), 0);
  EXPECT_EQ(unit_table.position[5], 70000);

  std::vector<uint8_t> back(70000);
  unit_table.position[5] = 0;
  unit_table.transfer_count = 70000;
  EXPECT_EQ(unit_read_block(5, back.data()), 0);
  EXPECT_EQ(back, data);
  EXPECT_EQ(unit_table.position[5], 70000);
  EXPECT_EQ(unit_table.transfer_position, 70000);

  // A read past the end fails and leaves the position where it was.
  unit_table.transfer_count = 10;
  EXPECT_EQ(unit_read_block(5, back.data()), 1);
  EXPECT_EQ(unit_table.position[5], 70000);
  EXPECT_EQ(last_dos_error, 0);
}

TEST_F(DosLayer, AFullDiskIsAShortWriteAndFailsTheBlock) {
  if (!qor_test::file_present("/dev/full")) GTEST_SKIP();
  unit_open(6, name40("/dev/full"));
  ASSERT_NE(unit_table.handle[6], -1);
  uint8_t text[100] = {};
  unit_table.transfer_count = 100;
  EXPECT_EQ(unit_write_block(6, text), 1);
  EXPECT_EQ(unit_table.position[6], 0);
  EXPECT_EQ(last_dos_error, 0);
}

TEST_F(DosLayer, FarBlocksTakeTheLowestSlotAndFreeFromTheTop) {
  uint32_t addr[11] = {};
  for (int i = 1; i <= 9; ++i) ASSERT_EQ(alloc_block(100, addr[i]), 0);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(far_block_table[i], addr[i]);
  ASSERT_EQ(alloc_block(100, addr[10]), 0);
  EXPECT_EQ(far_block_table[10], addr[10]);
  uint32_t extra = 0;
  EXPECT_EQ(alloc_block(100, extra), 1);  // every slot in use
  EXPECT_EQ(extra, 0u);

  free_blocks(true);
  EXPECT_EQ(far_block_table[10], 0u);
  EXPECT_NE(far_block_table[9], 0u);
  free_all_blocks();
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(far_block_table[i], 0u);
  EXPECT_EQ(largest_free_block(), 0x9000u);
}

TEST_F(DosLayer, AFarBlockOfExactlyTheFreeSizeIsTakenOneByteMoreIsRefused) {
  plat::mem_reset(100);
  uint32_t a = 0;
  EXPECT_EQ(alloc_block(100 * 16 + 1, a), 1);
  EXPECT_EQ(far_block_table[1], 0u);
  EXPECT_EQ(alloc_block(100 * 16, a), 0);
  EXPECT_EQ(largest_free_block(), 0u);
  ASSERT_NE(far_ptr(a), nullptr);
  far_ptr(a)[1599] = 0x5A;  // the whole block is usable
}

TEST_F(DosLayer, ByteMovesKeepTheirDirection) {
  uint8_t a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  move_bytes(a, a + 2, 4);  // forwards over itself repeats the first bytes
  EXPECT_EQ(std::vector<uint8_t>(a, a + 8), (std::vector<uint8_t>{1, 2, 1, 2, 1, 2, 7, 8}));
  uint8_t b[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  move_bytes_back(b, b + 2, 4);
  EXPECT_EQ(std::vector<uint8_t>(b, b + 8), (std::vector<uint8_t>{1, 2, 1, 2, 3, 4, 7, 8}));
  uint8_t x[3] = {1, 2, 3}, y[3] = {7, 8, 9};
  swap_bytes(x, y, 3);
  EXPECT_EQ(x[0], 7);
  EXPECT_EQ(y[2], 3);
}

TEST_F(DosLayer, CheckedReadsOfNothingReadNothing) {
  EXPECT_EQ(read_block_checked(-1, 0, nullptr, 0), 0);
  EXPECT_EQ(read_block_checked(-1, 0, nullptr, -5), 0);
  EXPECT_EQ(last_dos_error, 0);
}

TEST_F(DosLayer, ScratchFilesOfUnits2And4AreDeletedAtShutdown) {
  std::strncpy(unit_name_table[2], "scratch2.tmp", 40);
  unit_create(2, name40("scratch2.tmp"));
  unit_create(4, name40("kept.tmp"));  // no name in the table: nothing to delete
  delete_scratch_files();
  EXPECT_FALSE(qor_test::file_present("scratch2.tmp"));
  EXPECT_TRUE(qor_test::file_present("kept.tmp"));
  EXPECT_EQ(unit_table.handle[2], -1);
  EXPECT_EQ(unit_table.handle[4], -1);
}

TEST_F(DosLayer, DosNamesMatchWithoutRegardToCase) {
  qor_test::write_file("QOR.mac", "x");
  int16_t h = file_open("qor.MAC");
  EXPECT_NE(h, -1);
  file_close(h);
  // Creating reuses the existing name instead of making a second one.
  h = file_create("QOR.MAC");
  file_close(h);
  EXPECT_TRUE(qor_test::file_present("QOR.mac"));
  EXPECT_FALSE(qor_test::file_present("QOR.MAC"));
  // A drive letter is not a Linux path.
  last_dos_error = 0;
  EXPECT_EQ(file_open("C:\\QOR.MAC"), -1);
  EXPECT_EQ(last_dos_error, 3);
}

TEST_F(DosLayer, ADirectoryIsReadForCaseMatchesOnlyAfterItChanged) {
  // A directory large enough that its names are kept between processes;
  // they are kept where the line mode is (here the test's directory).  The
  // names have too many letters to be found by trying their spellings.
  ::mkdir("crowd", 0700);
  for (int i = 0; i < 300; ++i) qor_test::write_file("crowd/numbered_file" + std::to_string(i) + ".data", "");
  qor_test::write_file("crowd/BothSpellings.txt", "1");
  qor_test::write_file("crowd/BOTHSPELLINGS.txt", "2");
  setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
  plat::forget_directory_names();
  // Times this fresh are not trusted to show the next change.
  EXPECT_EQ(file_open("crowd/qpl_settings.cnf"), -1);
  long scans = plat::directory_scan_count();
  EXPECT_EQ(file_open("crowd/QPL_settings.cnf"), -1);
  EXPECT_EQ(plat::directory_scan_count(), scans + 1);
  ::usleep(150'000);

  struct {
    const char* name;
    int16_t error;  // 0: opened
    std::string content;
  } const cases[] = {
      {"crowd/qpl_settings.cnf", 2, ""},
      {"crowd/bothspellings.TXT", 0, "2"},  // the smallest of the names that match
      {"crowd/NUMBERED_FILE7.DATA", 0, ""},
      {"crowd/numbered_file7.data", 0, ""},  // the exact name needs no reading
  };
  scans = plat::directory_scan_count();
  for (int process = 0; process < 2; ++process) {
    for (const auto& c : cases) {
      last_dos_error = 0;
      int16_t h = file_open(c.name);
      EXPECT_EQ(last_dos_error, c.error) << c.name;
      if (h > 0) {
        uint8_t b = 0;
        EXPECT_EQ(file_read_at(h, 0, &b, 1), c.content.empty() ? 0 : 1) << c.name;
        if (!c.content.empty()) {
          EXPECT_EQ(b, c.content[0]) << c.name;
        }
        file_close(h);
      }
    }
    // Read once; the next process takes the names from the kept file.
    EXPECT_EQ(plat::directory_scan_count(), scans + 1) << process;
    plat::forget_directory_names();
  }

  // A change is seen at once.
  qor_test::write_file("crowd/Qpl_Settings.CNF", "q");
  last_dos_error = 0;
  int16_t h = file_open("crowd/QPL_settings.cnf");
  EXPECT_EQ(last_dos_error, 0);
  if (h > 0) file_close(h);
  ::unlink("crowd/Qpl_Settings.CNF");
  EXPECT_EQ(file_open("crowd/qpl_settings.cnf"), -1);
  unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(DosLayer, AShortNameInALargeDirectoryIsFoundByItsSpellings) {
  // A directory that changes all the time (as one does where conf_qor is
  // replaced at every exit): a name of few letters is looked for by trying
  // its spellings, never by reading the directory.
  ::mkdir("big", 0700);
  for (int i = 0; i < 2000; ++i) qor_test::write_file("big/d" + std::to_string(i), "");
  qor_test::write_file("big/Qpl.Cnf", "1");
  qor_test::write_file("big/QPL.CNF", "2");
  plat::forget_directory_names();
  long scans = plat::directory_scan_count(), probes = plat::spelling_probe_count();
  struct {
    const char* name;
    int16_t error;
    char content;
  } const cases[] = {
      {"big/qpl.cnf", 0, '2'},  // the smallest of the spellings there
      {"big/conf.x", 2, 0},
      {"big/D7", 0, 0},
  };
  for (const auto& c : cases) {
    last_dos_error = 0;
    int16_t h = file_open(c.name);
    EXPECT_EQ(last_dos_error, c.error) << c.name;
    if (h > 0) {
      uint8_t b = 0;
      EXPECT_EQ(file_read_at(h, 0, &b, 1), c.content ? 1 : 0) << c.name;
      if (c.content) {
        EXPECT_EQ(b, c.content) << c.name;
      }
      file_close(h);
    }
  }
  EXPECT_EQ(plat::directory_scan_count(), scans);
  EXPECT_GT(plat::spelling_probe_count(), probes);
}

TEST_F(DosLayer, RenameNeverReplaces) {
  qor_test::write_file("a.txt", "a");
  qor_test::write_file("b.txt", "b");
  file_rename("a.txt", "b.txt");
  EXPECT_EQ(last_dos_error, 5);
  EXPECT_EQ(qor_test::read_file("b.txt"), "b");
  last_dos_error = 0;
  file_rename("a.txt", "c.txt");
  EXPECT_EQ(last_dos_error, 0);
  EXPECT_EQ(qor_test::read_file("c.txt"), "a");
}

// A file the user may read but not write (here: on a read-only mount, as
// the suite runs as root) opens for reading; a write on that handle is
// refused as access denied and changes nothing.
TEST_F(DosLayer, AReadOnlyFileOpensForReadingAndRefusesWrites) {
  std::string why;
  if (!qor_test::mount_namespaces_available(why)) GTEST_SKIP() << why;
  std::filesystem::create_directory("pkg");
  qor_test::write_file("pkg/help.txt", "readable");
  std::string dir = std::filesystem::absolute("pkg").string();
  // The child gives the number of the first check that failed, 0 when all held.
  int failed = qor_test::in_child([&] {
    std::string reason;
    if (!qor_test::make_read_only(dir, reason)) return 90;
    last_dos_error = 0;
    int16_t h = file_open("pkg/HELP.TXT");
    if (h == -1 || last_dos_error != 0) return 1;
    uint8_t bytes[8] = {};
    if (file_read_at(h, 0, bytes, 8) != 8 || std::memcmp(bytes, "readable", 8) != 0) return 2;
    if (file_write_at(h, 0, reinterpret_cast<const uint8_t*>("WRITTEN!"), 8) != 0) return 3;
    if (last_dos_error != 5) return 4;
    file_close(h);
    last_dos_error = 0;
    if (unit_open(8, name40("pkg/help.txt")) != 0 || unit_table.handle[8] == -1) return 5;
    unit_close(8);
    // Creating a file there is still refused.
    last_dos_error = 0;
    if (file_create("pkg/new.txt") != -1 || last_dos_error != 5) return 6;
    return qor_test::read_file("pkg/help.txt") == "readable" ? 0 : 7;
  });
  EXPECT_EQ(failed, 0);
}
