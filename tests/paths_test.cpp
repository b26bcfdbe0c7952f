#include "library/paths.h"

#include <gtest/gtest.h>

#include "support/fixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "library/state.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// Keeps an environment variable as it was before the test.
class SavedEnv {
 public:
  // Copies the text at once, because the pointer from getenv may become invalid when the variable
  // is changed later.
  explicit SavedEnv(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) value_ = v;
  }
  // A variable that was not set is removed again, while one that was set to an empty text comes
  // back empty: the two states are kept apart.
  ~SavedEnv() {
    if (value_)
      ::setenv(name_, value_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  // A second copy would write the old value back again at the end of its own lifetime, perhaps
  // over a value set since then.
  SavedEnv(const SavedEnv&) = delete;
  SavedEnv& operator=(const SavedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the fixture passes string
  // literals.
  const char* name_;
  // No value means the variable was unset; an empty string means it was set to nothing.
  std::optional<std::string> value_;
};

void set_env(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

// The temporary stream is closed at the end of the statement, so the one-byte file is on disk when
// the function returns. The directory must exist already; a failure to open goes unreported.
void touch(const fs::path& p) { std::ofstream(p) << "x"; }

// Every test runs in a fresh short directory under /tmp (full paths must fit
// 75 characters, the package directory 30), with QOR and PATH restored after.
class Paths : public qor_test::library_test {
 protected:
  // The SavedEnv members are built with the fixture object, before this runs, so they hold the
  // real QOR and PATH when both are unset here.
  void SetUp() override {
    library_test::SetUp();
    qor::reset_shared_state();
    // Must be read before the move into root_, or TearDown would return to a directory it is about
    // to delete.
    saved_cwd_ = fs::current_path();
    // mkdtemp overwrites the six X in place, so this has to be a writable array. The result has 13
    // characters, which leaves 17 of the package directory's 30 for what a test appends.
    char templ[] = "/tmp/qpXXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    root_ = templ;
    fs::current_path(root_);
    ::unsetenv("QOR");
    ::unsetenv("PATH");
  }
  // Undoes SetUp with the base class last. QOR and PATH are not back yet at this point: their
  // members restore them when the fixture object is destroyed, after this returns.
  void TearDown() override {
    // Leaves the temporary directory before it is removed, so that the process does not stay in a
    // directory that no longer exists.
    fs::current_path(saved_cwd_);
    fs::remove_all(root_);
    plat::key_clear();
    qor::reset_shared_state();
    library_test::TearDown();
  }
  // A refusal shows a message that waits for a key.
  static void key_for_message() { qor_test::script_keys("\r"); }

  fs::path root_;
  fs::path saved_cwd_;
  // Declared as members so that a failed assertion in a test still restores both variables.
  SavedEnv qor_{"QOR"};
  SavedEnv path_{"PATH"};
};

// A blank-padded 41-column name field.
std::string field41(const std::string& text) {
  std::string f = text;
  // Works both ways: short text is padded with blanks, longer text is cut at the field width.
  f.resize(qor::kDataNameField, ' ');
  return f;
}

// ------------------------------------------------------------ package dir

TEST_F(Paths, HomeDirFilePlacesNameInPackageDirectory) {
  const std::string thirty(30, 'q');
  // No value for qor stands for an unset variable, which must give the same bare name as an empty
  // one. A separator is added only where the directory does not end in "/" or "\".
  struct Case {
    std::optional<std::string> qor;
    std::string expected;
  } cases[] = {
      {std::nullopt, "QOR.mac"},
      {"", "QOR.mac"},
      {"/pkg", "/pkg/QOR.mac"},
      {"/pkg/", "/pkg/QOR.mac"},
      {"pkg\\", "pkg\\QOR.mac"},
      {thirty, thirty + "/QOR.mac"},
      {thirty + "q", "QOR.mac"},  // longer than 30: ignored
  };
  for (const Case& c : cases) {
    if (c.qor)
      set_env("QOR", *c.qor);
    else
      ::unsetenv("QOR");
    char out[80];
    EXPECT_EQ(qor::home_dir_file(out, "QOR.mac"), 0);
    EXPECT_STREQ(out, c.expected.c_str()) << "QOR=" << c.qor.value_or("(unset)");
  }
}

TEST_F(Paths, HomeDirFileRefusesWhatDoesNotFit) {
  set_env("QOR", "/pkg");
  // Starts with text in it, so the check for an empty string shows that a refusal clears the
  // buffer. No size is passed: the limit of 12 follows from the array itself.
  char out[12] = "junk";
  EXPECT_EQ(qor::home_dir_file(out, "QOR.mac"), 1);  // "/pkg/QOR.mac" needs 13
  EXPECT_STREQ(out, "");
  char exact[13];
  EXPECT_EQ(qor::home_dir_file(exact, "QOR.mac"), 0);
  EXPECT_STREQ(exact, "/pkg/QOR.mac");
}

TEST_F(Paths, GetHomeEnv) {
  // One byte more than the longest directory, for the terminating zero. The result is the length
  // copied, and 0 stands alike for unset, too long and too big for the buffer, each time with an
  // empty string.
  char out[qor::kPackageDirMax + 1];
  EXPECT_EQ(qor::get_home_env(out), 0);
  EXPECT_STREQ(out, "");
  set_env("QOR", "/opt/qor/");
  // The trailing separator is counted and kept: the value is copied as it stands, and adding a
  // separator is left to other functions.
  EXPECT_EQ(qor::get_home_env(out), 9);
  EXPECT_STREQ(out, "/opt/qor/");
  set_env("QOR", std::string(30, 'd'));
  EXPECT_EQ(qor::get_home_env(out), 30);
  set_env("QOR", std::string(31, 'd'));
  EXPECT_EQ(qor::get_home_env(out), 0);
  EXPECT_STREQ(out, "");
  // "/opt" needs five bytes with its zero; nothing is copied in part.
  char small[4];
  set_env("QOR", "/opt");
  EXPECT_EQ(qor::get_home_env(small), 0);
  EXPECT_STREQ(small, "");
}

// ------------------------------------------------------------ small helpers

TEST_F(Paths, AddBackslash) {
  // The result is the length before the call, so "a" gives 1 although "a/" is now 2 long. An empty
  // path stays empty, since a separator would turn it into the root directory.
  struct Case {
    const char* path;
    int old_length;
    const char* expected;
  } cases[] = {
      {"", 0, ""}, {"a", 1, "a/"}, {"a/", 2, "a/"}, {"a\\", 2, "a\\"}, {"/", 1, "/"},
  };
  for (const Case& c : cases) {
    char buffer[8];
    std::strcpy(buffer, c.path);
    EXPECT_EQ(qor::add_backslash(buffer), c.old_length) << c.path;
    EXPECT_STREQ(buffer, c.expected);
  }
  // Two characters and the zero fill the array, so there is no room for a separator: the result is
  // -1 and the text stays as it was.
  char full[3] = "ab";
  EXPECT_EQ(qor::add_backslash(full), -1);
  EXPECT_STREQ(full, "ab");
  // Has no terminating zero, so the search for the end must stop at the size given.
  char unterminated[2] = {'a', 'b'};
  EXPECT_EQ(qor::add_backslash(unterminated, sizeof unterminated), -1);
}

TEST_F(Paths, IsPathCharCoversExactlyTheNameCharacters) {
  const std::string punctuation = "$&#@!%`'()-_^~";
  for (int b = 0; b < 256; ++b) {
    // Where char is signed, bytes from 128 up become negative here, and the function must still
    // accept them.
    char c = static_cast<char>(b);
    // Separators, ".", ":" and the blank are in none of these groups and so must give 0. The zero
    // byte is excluded by name, because a C string search for it would match the terminator.
    bool expected = b >= 128 || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                    (b != 0 && punctuation.find(c) != std::string::npos);
    EXPECT_EQ(qor::is_path_char(c), expected ? 1 : 0) << "byte " << b;
  }
}

TEST_F(Paths, CharIndex) {
  EXPECT_EQ(qor::char_index('a', "abc"), 0);
  // With duplicates the first position counts: 2, not 3.
  EXPECT_EQ(qor::char_index('c', "abcc"), 2);
  EXPECT_EQ(qor::char_index('z', "abc"), -1);
  // The terminator is not part of the searched text, so this is -1 and not 3.
  EXPECT_EQ(qor::char_index('\0', "abc"), -1);
  EXPECT_EQ(qor::char_index('a', ""), -1);
}

// ------------------------------------------------------------ path parts

TEST_F(Paths, ResolveDots) {
  // A result of 1 means that a ".." had nothing left to remove: in "a/../.." the first takes away
  // "a" and the second fails. That holds for relative paths too, so a caller must put the current
  // directory in front first. "\" becomes "/", and a trailing separator is dropped except for the
  // root itself.
  struct Case {
    const char* path;
    int result;
    const char* expected;  // the path after a result of 0
  } cases[] = {
      {"/a/./b", 0, "/a/b"},
      {"a/../b", 0, "b"},
      {"\\a\\b\\", 0, "/a/b"},
      {"/a/b/../../c", 0, "/c"},
      {"/", 0, "/"},
      {"\\", 0, "/"},
      {"a/..", 0, ""},
      {"./x", 0, "x"},
      {".hidden/x", 0, ".hidden/x"},  // a name may begin with "." on Linux
      {"a//b", 0, "a//b"},            // left for the check of the parts
      {"/..", 1, nullptr},
      {"\\..\\x", 1, nullptr},
      {"a/../..", 1, nullptr},
      {"..", 1, nullptr},
  };
  for (const Case& c : cases) {
    char buffer[32];
    std::strcpy(buffer, c.path);
    EXPECT_EQ(qor::resolve_dots(buffer), c.result) << c.path;
    // After a refusal the contents of the buffer are left open, so they are not compared.
    if (c.expected) {
      EXPECT_STREQ(buffer, c.expected) << c.path;
    }
  }
}

TEST_F(Paths, NormalisePathPartsKeepsCaseAndLength) {
  // Checks the parts but resolves nothing: "." and ".." as whole parts are refused, and so is a
  // trailing separator, which resolve_dots would have removed. It therefore suits a path whose
  // dots are already resolved.
  struct Case {
    const char* path;
    int result;
    const char* expected;
  } cases[] = {
      {"\\Work\\LONGFILENAME.TEXT", 0, "/Work/LONGFILENAME.TEXT"},
      {"archive.tar.gz", 0, "archive.tar.gz"},
      {"/", 0, "/"},
      {"", 0, ""},
      {"a.", 0, "a."},
      {"a\\\\b", 1, nullptr},  // two separators in a row
      {"//", 1, nullptr},
      {"a/", 1, nullptr},      // trailing separator
      {"a b", 1, nullptr},
      {"a+b", 1, nullptr},
      {"x:", 1, nullptr},      // no drives
      {"a/./b", 1, nullptr},
      {"a/../b", 1, nullptr},
  };
  for (const Case& c : cases) {
    char buffer[32];
    std::strcpy(buffer, c.path);
    EXPECT_EQ(qor::normalise_path_parts(buffer), c.result) << c.path;
    if (c.expected) {
      EXPECT_STREQ(buffer, c.expected) << c.path;
    }
  }
}

// ------------------------------------------------------------ full path

TEST_F(Paths, FullPath) {
  fs::create_directory(root_ / "WORK");
  fs::current_path(root_ / "WORK");
  const std::string work = (root_ / "WORK").string();
  // directory_length counts up to and including the last "/": "/x/y" gives 3 and "/x" gives 1.
  // DATA and sub are never created, so ".." is resolved on the text alone, without asking the
  // disk.
  struct Case {
    const char* name;
    int result;
    std::string expected;
    int directory_length;
  } cases[] = {
      {"DATA\\..\\X.QOR", 0, work + "/X.QOR", static_cast<int>(work.size()) + 1},
      {"./sub/../X.QOR", 0, work + "/X.QOR", static_cast<int>(work.size()) + 1},
      {"..", 0, root_.string(), static_cast<int>(root_.string().rfind('/')) + 1},
      {"/LONGFILENAME.TEXT", 0, "/LONGFILENAME.TEXT", 1},
      {"/x/", 0, "/x", 1},
      {"\\x\\y", 0, "/x/y", 3},
      {"/", 0, "/", 1},
      {"\\..\\x", 1, "", 0},
      {"A:\\LONGFILENAME.TEXT", 1, "", 0},
      {"c:x", 1, "", 0},
      {"", 1, "", 0},
      {"/a//b", 1, "", 0},
      {"/a b", 1, "", 0},
  };
  for (const Case& c : cases) {
    char out[qor::kFullPathMax + 1];
    // Starts at a value no case expects, so the 0 after a refusal must have been written by the
    // call.
    int directory_length = -1;
    EXPECT_EQ(qor::full_path(c.name, out, directory_length), c.result) << c.name;
    if (c.result == 0) {
      EXPECT_EQ(out, c.expected) << c.name;
    }
    EXPECT_EQ(directory_length, c.directory_length) << c.name;
  }
}

TEST_F(Paths, FullPathRefusesMoreThan75Characters) {
  char out[qor::kFullPathMax + 1];
  int length = 0;
  // A slash and 74 letters make exactly 75 characters, the longest path accepted.
  std::string fits = "/" + std::string(qor::kFullPathMax - 1, 'n');
  EXPECT_EQ(qor::full_path(fits.c_str(), out, length), 0);
  EXPECT_EQ(out, fits);
  std::string too_long = fits + "n";
  EXPECT_EQ(qor::full_path(too_long.c_str(), out, length), 1);
  EXPECT_EQ(std::strlen(out), static_cast<size_t>(qor::kFullPathMax));  // what was built so far
  // The limit counts the current directory in front of a relative name.
  std::string relative(qor::kFullPathMax - root_.string().size(), 'r');
  // The root has 13 characters, so 62 letters and the slash between them give 76, one too many;
  // without the last letter it is 75.
  EXPECT_EQ(qor::full_path(relative.c_str(), out, length), 1);
  relative.pop_back();
  EXPECT_EQ(qor::full_path(relative.c_str(), out, length), 0);
  // A smaller buffer is a smaller limit, never an overflow.
  char small[8];
  EXPECT_EQ(qor::full_path("/abcdefgh", small, length), 1);
  // Seven characters and the zero fill the eight bytes exactly.
  EXPECT_EQ(qor::full_path("/abcdef", small, length), 0);
  EXPECT_STREQ(small, "/abcdef");
}

TEST_F(Paths, FullPathInAnUnnamableCurrentDirectory) {
  // A blank is no name character: the current directory cannot be used.
  fs::create_directory(root_ / "my dir");
  fs::current_path(root_ / "my dir");
  char out[qor::kFullPathMax + 1];
  int length = 0;
  EXPECT_EQ(qor::full_path("x", out, length), 1);
  // An absolute name does not need the current directory, so the blank in it does no harm.
  EXPECT_EQ(qor::full_path("/x", out, length), 0);
}

TEST_F(Paths, CurrentDriveIsTheWholeTree) {
  // This counts drives from 0, while current_dir_of_drive keeps 0 for the current drive; its 3
  // therefore gives the same directory as its 0.
  EXPECT_EQ(qor::current_drive(), 2);
  char out[80];
  EXPECT_EQ(qor::current_dir_of_drive(0, out), 0);
  EXPECT_EQ(out, root_.string());
  EXPECT_EQ(qor::current_dir_of_drive(3, out), 0);
  EXPECT_EQ(out, root_.string());
  EXPECT_EQ(qor::current_dir_of_drive(1, out), 15);
  EXPECT_EQ(qor::current_dir_of_drive(4, out), 15);
  char small[5];
  // A buffer that is too small has its own result, 3, apart from the 15 for a drive that does not
  // exist.
  EXPECT_EQ(qor::current_dir_of_drive(0, small), 3);
}

// ------------------------------------------------------------ search

class FindOnPath : public Paths {
 protected:
  // The base must run first: it creates root_ and unsets the variables that are set here.
  void SetUp() override {
    Paths::SetUp();
    for (const char* d : {"pkg", "p1", "p2"}) fs::create_directory(root_ / d);
    pkg_ = (root_ / "pkg").string();
    p1_ = (root_ / "p1").string();
    p2_ = (root_ / "p2").string();
    set_env("QOR", pkg_);
    // Holds an empty entry in the middle and another at the end, which the search has to get past.
    set_env("PATH", p1_ + "::" + p2_ + ":");
  }
  std::string find(const char* name) {
    char out[qor::kSearchCandidateMax + 1];
    int r = qor::find_on_path(name, out);
    // The two signs of failure must agree: a result of 0 goes with an empty string, any other with
    // a name.
    EXPECT_EQ(r == 0, out[0] == 0) << name;
    return out;
  }
  std::string pkg_, p1_, p2_;
};

// The same name is put in two places at a time, so that the order decides: the name as given wins
// over the package directory, that over p1, and p1 over p2.
TEST_F(FindOnPath, AsNamedThenPackageThenPathInOrder) {
  touch(root_ / "here.hlp");
  touch(root_ / "pkg" / "here.hlp");
  touch(root_ / "pkg" / "pkg.hlp");
  touch(root_ / "p1" / "pkg.hlp");
  touch(root_ / "p1" / "both.hlp");
  touch(root_ / "p2" / "both.hlp");
  touch(root_ / "p2" / "last.hlp");
  EXPECT_EQ(find("here.hlp"), "here.hlp");
  EXPECT_EQ(find("pkg.hlp"), pkg_ + "/pkg.hlp");
  EXPECT_EQ(find("both.hlp"), p1_ + "/both.hlp");
  EXPECT_EQ(find("last.hlp"), p2_ + "/last.hlp");  // past the empty entry
  EXPECT_EQ(find("none.hlp"), "");
  EXPECT_EQ(find(""), "");
}

TEST_F(FindOnPath, PackageDirectoryWithTrailingSeparator) {
  touch(root_ / "pkg" / "data.adv");
  set_env("QOR", pkg_ + "/");
  EXPECT_EQ(find("data.adv"), pkg_ + "/data.adv");
  set_env("QOR", pkg_ + "\\");
  // The backslash stays in the result, so the name must be opened through code that takes "\" as a
  // separator; plain Linux calls would see it as part of a file name.
  EXPECT_EQ(find("data.adv"), pkg_ + "\\data.adv");
}

TEST_F(FindOnPath, ModuleSideSkipsThePackageDirectory) {
  touch(root_ / "pkg" / "pkg.hlp");
  touch(root_ / "p2" / "path.hlp");
  // On this side the search goes from the name as given straight to PATH, so a file lying in the
  // package directory is not found.
  qor::variant.build = qor::side::module;
  EXPECT_EQ(find("pkg.hlp"), "");
  EXPECT_EQ(find("path.hlp"), p2_ + "/path.hlp");
}

TEST_F(FindOnPath, IgnoresCaseWhenTheExactNameIsMissing) {
  touch(root_ / "pkg" / "com.hlp");
  touch(root_ / "p1" / "Mat.Hlp");
  // The result carries the case that was asked for, not the one on disk, so whoever opens it must
  // ignore case as well; the next check shows that plat::file_exists does.
  EXPECT_EQ(find("COM.HLP"), pkg_ + "/COM.HLP");
  EXPECT_TRUE(plat::file_exists(find("COM.HLP")));
  EXPECT_EQ(find("MAT.HLP"), p1_ + "/MAT.HLP");
}

TEST_F(FindOnPath, PackageDirectoryLongerThan30IsIgnored) {
  fs::path deep = root_ / "a-directory-name-that-is-long";
  fs::create_directory(deep);
  touch(deep / "x.hlp");
  // Guards the premise: 13 characters of root, a slash and 29 more make 43. Were it 30 or less,
  // the file would be found.
  ASSERT_GT(deep.string().size(), 30u);
  set_env("QOR", deep.string());
  EXPECT_EQ(find("x.hlp"), "");
  char out[80];
  EXPECT_EQ(qor::home_dir_file(out, "x.hlp"), 0);
  EXPECT_STREQ(out, "x.hlp");
}

TEST_F(FindOnPath, LongPathAndLongCandidatesAreSafe) {
  touch(root_ / "p2" / "x.hlp");
  // A directory whose candidate exceeds 79 characters is passed over, not
  // cut into another name.
  fs::path deep = root_ / std::string(60, 'd') / std::string(10, 'e');
  fs::create_directories(deep);
  touch(deep / "x.hlp");
  std::string junk;
  for (int i = 0; i < 40; ++i) junk += "/nonexistent/dir" + std::to_string(i) + ":";
  ASSERT_GT(junk.size(), 255u);
  // The only usable directory comes last, after some 750 characters, so a PATH cut at 255 would
  // lose it. The deep directory before it has 85 characters, and 91 with "/x.hlp".
  set_env("PATH", junk + deep.string() + ":" + p2_);
  EXPECT_EQ(find("x.hlp"), p2_ + "/x.hlp");

  // A result that does not fit the caller's buffer is not found there.
  char small[12];
  // The file is still there in p2, but its full name has 22 characters and the buffer holds 11 and
  // the zero.
  EXPECT_EQ(qor::find_on_path("x.hlp", small), 0);
  EXPECT_STREQ(small, "");
  touch(root_ / "x.hlp");
  EXPECT_EQ(qor::find_on_path("x.hlp", small), 1);
  EXPECT_STREQ(small, "x.hlp");
}

TEST_F(FindOnPath, WithoutPathOrPackage) {
  touch(root_ / "p1" / "x.hlp");
  ::unsetenv("PATH");
  ::unsetenv("QOR");
  EXPECT_EQ(find("x.hlp"), "");
}

// ------------------------------------------------------------ check_path

std::string path_field(const std::string& text, int width = qor::kCheckPathWidth) {
  std::string f = text;
  f.resize(static_cast<size_t>(width), ' ');
  return f;
}

// The accepted form: the text, zero bytes after it.
std::string accepted(const std::string& text, int width = qor::kCheckPathWidth) {
  std::string f = text;
  // The bytes after the text must be zero and not blank, so the comparison covers the whole width.
  f.resize(static_cast<size_t>(width), '\0');
  return f;
}

TEST_F(Paths, CheckPathAcceptsDirectories) {
  fs::create_directories(root_ / "Data" / "Sub");
  touch(root_ / "plain");
  // The text ends at the first blank, so "Data extra" is taken as "Data" and the rest is cleared.
  // A separator is added when missing, and "\" becomes "/".
  struct Case {
    std::string text;
    std::string result;
  } cases[] = {
      {"Data", "Data/"},
      {"Data/", "Data/"},
      {"Data\\Sub\\", "Data/Sub/"},
      {"data", "data/"},  // found without regard to case, kept as typed
      {"Data extra", "Data/"},
      {"/", "/"},
      {".", "./"},
      {root_.string(), root_.string() + "/"},
  };
  for (const Case& c : cases) {
    std::string f = path_field(c.text);
    EXPECT_EQ(qor::check_path(f.data()), 0) << c.text;
    EXPECT_EQ(f, accepted(c.result)) << c.text;
  }
}

TEST_F(Paths, CheckPathRefusesWithoutChangingTheField) {
  touch(root_ / "plain");
  // This directory and tenletters do exist, so their refusal can only come from the missing column
  // for the separator.
  fs::create_directory(root_ / std::string(40, 'L'));
  fs::create_directory(root_ / "tenletters");
  struct Case {
    std::string text;
    int width;
  } cases[] = {
      {"C:", 40},
      {"C:\\", 40},
      {"c:\\tmp", 40},
      {"C:\\NOSUCHDIR", 40},
      {"NOSUCHDIR", 40},
      {"plain", 40},
      {"", 40},
      {std::string(40, 'L'), 40},  // its trailing "/" would not fit
      {"tenletters", 10},          // nor in a 10-column setting
  };
  for (const Case& c : cases) {
    std::string f = path_field(c.text, c.width);
    // Queued anew for each case before the call, since the refusal waits for a key.
    key_for_message();
    EXPECT_EQ(qor::check_path(f.data(), c.width), 1) << c.text;
    EXPECT_EQ(f, path_field(c.text, c.width)) << c.text;
  }
  // Nine letters and the "/" fill all ten columns, so an accepted field may have no zero inside
  // it; readers must go by the width.
  std::string f = path_field("tenletter", 10);
  fs::create_directory(root_ / "tenletter");
  EXPECT_EQ(qor::check_path(f.data(), 10), 0);
  EXPECT_EQ(f, accepted("tenletter/", 10));
}

// ------------------------------------------------------------ name fields

TEST_F(Paths, SplitFileName) {
  struct Case {
    std::string text;
    int result;
    int extension_position;
    int end_column;
  } cases[] = {
      {"  SALES.DAT", 0, 6, 10},
      {"SALES", 0, 0, 6},
      {"12.34", 1, 3, 6},  // no character above "@"
      {"@", 1, 0, 2},
      {"/@/", 1, 0, 4},
      {"a", 0, 0, 2},
      {"\x80", 0, 0, 2},
      {"A:DATA", 0, 0, 7},  // colon in column 2
      {"AB:DATA", 1, 0, 8},
      {":A", 1, 0, 3},
      {"MY DATA", 1, 0, 8},
      {"MY~DATA", 1, 0, 8},
      {std::string("AB\0CD", 5), 1, 0, 6},
      {"", 1, 0, 1},
      {"x.y.z", 0, 4, 6},     // the last "." decides
      {"a..b", 0, 0, 5},      // a "." after a "."
      {".qor", 0, 0, 5},      // a "." in column 1
      {"dir.d/name", 0, 0, 11},   // no extension in a directory's name
      {"dir.d\\name", 0, 0, 11},
      {"dir.d/name.txt", 0, 11, 15},
      {"dir/.hidden", 0, 0, 12},  // a "." that starts the last component
      {"dir/", 1, 0, 5},          // no file: the name ends in a separator
      {"\\\\\\", 1, 0, 4},
      {"dir\\", 1, 0, 5},
      {"dir/.", 1, 0, 6},         // a last component of dots only
      {"dir/..", 1, 0, 7},
      {"..", 1, 0, 3},
      {std::string(40, 'N') + "Z", 0, 0, 41},  // column 41 is not part of the name
  };
  for (const Case& c : cases) {
    std::string f = field41(c.text);
    int extension_position = -1, end_column = -1;
    EXPECT_EQ(qor::split_file_name(f.data(), extension_position, end_column), c.result) << c.text;
    EXPECT_EQ(extension_position, c.extension_position) << c.text;
    EXPECT_EQ(end_column, c.end_column) << c.text;
  }
}

TEST_F(Paths, SplitFileNameMovesLeadingBlanks) {
  // The name moves within columns 1..40; column 41 stays where it is, so a
  // terminating zero there never becomes part of the name.
  for (char column41 : {' ', '\0', 'Z'}) {
    // Three blanks, two letters, 35 blanks and column 41 make up the 41 characters.
    std::string f = "   AB" + std::string(35, ' ') + column41;
    ASSERT_EQ(f.size(), 41u);
    int extension_position = -1, end_column = 0;
    EXPECT_EQ(qor::split_file_name(f.data(), extension_position, end_column), 0);
    // The three leading blanks reappear behind the name, 35 + 3 = 38, so columns 1 to 40 keep
    // their total.
    EXPECT_EQ(f, "AB" + std::string(38, ' ') + column41);
    EXPECT_EQ(end_column, 3);
    EXPECT_EQ(extension_position, 0);
  }
  int extension_position = 0, end_column = 0;
  std::string blank(41, ' ');
  // A field with nothing but blanks is refused and left as it was, with the end in column 1.
  EXPECT_EQ(qor::split_file_name(blank.data(), extension_position, end_column), 1);
  EXPECT_EQ(blank, std::string(41, ' '));
  EXPECT_EQ(end_column, 1);
}

TEST_F(Paths, FixDataFileName) {
  const std::string n34(34, 'n');
  const std::string n35(35, 'n');
  struct Case {
    std::string text;
    int result;
    std::string expected;
  } cases[] = {
      {"SALES", 0, "SALES.QOR"},
      {"  sales", 0, "sales.QOR"},
      {"SALES.DATA", 0, "SALES.DAT"},
      {"SALES.D", 0, "SALES.D"},
      {"SALES.", 0, "SALES."},
      {n34, 0, n34 + ".QOR"},  // ends in column 35: below 36
      {n35, 0, n35},           // ends in column 36: unchanged
      {"dir.d/data", 0, "dir.d/data.QOR"},
      {"dir.d/data.text", 0, "dir.d/data.tex"},
      {"a..b", 0, "a..b.QOR"},
      {".hidden", 0, ".hidden.QOR"},
      {"dir/...x", 0, "dir/...x.QOR"},
      {"dir/", 1, "dir/"},
      {"dir/..", 1, "dir/.."},
      {"Mixed.Case", 0, "Mixed.Cas"},
      {"A.BCDEFGH" + std::string(31, ' ') + "Z", 0, "A.BCD"},  // column 41 blanked
      {"MY DATA", 1, "MY DATA"},
      {"12.34", 1, "12.34"},
      {"", 1, ""},
  };
  for (const Case& c : cases) {
    std::string f = field41(c.text);
    EXPECT_EQ(qor::fix_data_file_name(f.data()), c.result) << c.text;
    if (c.result == 0) {
      EXPECT_EQ(f, field41(c.expected)) << c.text;
      // A completed name is completed no further: a name written as the
      // check left it reads back the same.
      EXPECT_EQ(qor::fix_data_file_name(f.data()), 0) << c.text;
      EXPECT_EQ(f, field41(c.expected)) << c.text;
    }
  }
}

}  // namespace
