#include "tools/adv_writer.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "advisor/adv_index.h"
#include "advisor/adv_screen.h"
#include "library/screen.h"
#include "library/text.h"
#include "tools/source_text.h"

namespace qor_tools {

namespace {

using qor::trim_blanks;
using qor::trim_trailing_blanks;

// ---------------------------------------------------------------- bytes
void adv_put16(std::string& s, int v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void adv_put32(std::string& s, uint32_t v) {
  adv_put16(s, static_cast<int>(v & 0xFFFF));
  adv_put16(s, static_cast<int>(v >> 16));
}
void adv_put_fixed(std::string& s, const std::string& text, size_t width) {
  std::string t = text.substr(0, width - 1);
  t.resize(width, '\0');
  s += t;
}

// ---------------------------------------------------------------- the screens
// What the screens show beyond the advisor's own widths.
constexpr int kAdvCategoryChars = qor::kAdvCategoryNameBytes - 1;
constexpr int kAdvTitleChars = qor::kAdvTitleBytes - 1;
constexpr int kAdvBoxRows = 24;  // a 25-line screen less its status line
constexpr int kAdvBoxColumns = qor::kScreenColumns;

// ---------------------------------------------------------------- source lines
// A source line as directive and the rest after its first blank; comment
// lines and blank lines are left out.
struct directive_line {
  int number;
  std::string directive, rest;
};

std::vector<directive_line> split_source(const std::string& text) {
  std::vector<directive_line> out;
  for (const source_line& l : source_lines(text)) {
    const std::string& line = l.text;
    if (is_comment_line(line) || line.find_first_not_of(' ') == std::string::npos) continue;
    size_t space = line.find(' ');
    out.push_back({l.number, line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1)});
  }
  return out;
}

// The words of a text, blank-separated.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t b = text.find_first_not_of(' ', at);
    if (b == std::string::npos) break;
    size_t e = text.find(' ', b);
    out.push_back(text.substr(b, e == std::string::npos ? std::string::npos : e - b));
    at = e == std::string::npos ? text.size() : e;
  }
  return out;
}

bool printable(const std::string& s) {
  for (char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

bool is_name(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// True when word stands in text as a whole word (letters, digits and "_"
// do not touch it).
bool has_word(const std::string& text, const std::string& word) {
  auto part = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    bool left = at == 0 || !part(text[at - 1]);
    size_t end = at + word.size();
    bool right = end >= text.size() || !part(text[end]);
    if (left && right) return true;
  }
  return false;
}

// A pool of zero-terminated texts; equal texts share one place.
struct pool {
  std::string bytes;
  std::map<std::string, uint32_t> at;
  uint32_t add(const std::string& text) {
    auto it = at.find(text);
    if (it != at.end()) return it->second;
    auto offset = static_cast<uint32_t>(bytes.size());
    bytes += text;
    bytes += '\0';
    at[text] = offset;
    return offset;
  }
};

// A refusal naming its source line (0: the source as a whole).
bool refuse(std::string& error, int line, const std::string& why) {
  error = "line " + std::to_string(line) + ": " + why;
  return false;
}

// ---------------------------------------------------------------- the tree
// The directives into questions and conclusions, each line on its own.
bool parse_tree_lines(const std::string& text, const adv_task_check& is_task, adv_tree& tree, std::string& error) {
  int number = 0;
  auto fail = [&](const std::string& why) { return refuse(error, number, why); };
  enum class in { none, question, conclusion } where = in::none;
  std::set<std::string> names;
  for (const directive_line& l : split_source(text)) {
    number = l.number;
    const std::string& d = l.directive;
    if (!printable(l.rest)) return fail("a character other than printed ASCII");
    if (d == "question" || d == "conclusion") {
      std::string name = trim_blanks(l.rest);
      if (!is_name(name)) return fail("a name of letters, digits and _ expected");
      if (!names.insert(name).second) return fail("the name " + name + " is used twice");
      if (d == "question") {
        tree.questions.push_back({name, "", {}, number});
        where = in::question;
      } else {
        tree.conclusions.push_back({name, "", {}, {}, number});
        where = in::conclusion;
      }
    } else if (d == "text" || d == "answer") {
      if (where != in::question) return fail(d + " outside a question");
      adv_tree_question& q = tree.questions.back();
      if (d == "text") {
        // Each text line is one row of the question area: the row before
        // it is filled with blanks to the columns the screen cuts at.
        std::string t = trim_blanks(l.rest);
        if (t.empty()) return fail("an empty text");
        const size_t row_chars = qor::kAdvQuestionColumns;
        if (t.size() > row_chars) return fail("a text line longer than " + std::to_string(row_chars) + " characters");
        if (q.text.size() % row_chars != 0) q.text.resize(q.text.size() + row_chars - q.text.size() % row_chars, ' ');
        q.text += t;
      } else {
        size_t arrow = l.rest.rfind("->");
        if (arrow == std::string::npos) return fail("answer TEXT -> NAME expected");
        std::string t = trim_blanks(l.rest.substr(0, arrow)), target = trim_blanks(l.rest.substr(arrow + 2));
        if (t.empty() || !is_name(target)) return fail("answer TEXT -> NAME expected");
        q.answers.emplace_back(t, target);
      }
    } else if (d == "title" || d == "task" || d == "line") {
      if (where != in::conclusion) return fail(d + " outside a conclusion");
      adv_tree_conclusion& c = tree.conclusions.back();
      if (d == "title") {
        if (!c.title.empty()) return fail("a second title");
        c.title = trim_blanks(l.rest);
        if (c.title.empty()) return fail("an empty title");
      } else if (d == "task") {
        for (const std::string& word : words_of(l.rest)) {
          if (!is_task(word)) return fail(word + " is not a QPL task");
          c.tasks.push_back(word);
        }
      } else {
        c.lines.push_back(trim_trailing_blanks(l.rest));
      }
    } else {
      return fail("unknown directive " + d);
    }
  }
  if (tree.questions.empty()) return refuse(error, 0, "no question");
  return true;
}

// Where each question and conclusion stands in the tree, by name.
struct tree_places {
  std::map<std::string, int> question_of, conclusion_of;
  explicit tree_places(const adv_tree& tree) {
    for (size_t i = 0; i < tree.questions.size(); ++i) question_of[tree.questions[i].name] = static_cast<int>(i);
    for (size_t i = 0; i < tree.conclusions.size(); ++i)
      conclusion_of[tree.conclusions[i].name] = static_cast<int>(i);
  }
  bool has(const std::string& name) const { return question_of.count(name) || conclusion_of.count(name); }
};

// Each question and conclusion within what its screen shows, each answer
// leading to a name that exists.
bool check_tree_limits(const adv_tree& tree, const tree_places& places, std::string& error) {
  for (const auto& q : tree.questions) {
    auto fail = [&](const std::string& why) { return refuse(error, q.line, why); };
    if (q.text.empty()) return fail("question " + q.name + " has no text");
    if (q.answers.empty()) return fail("question " + q.name + " has no answer: a dead end");
    if (q.answers.size() > static_cast<size_t>(qor::kAdvMaxAnswers))
      return fail("question " + q.name + " has more than " + std::to_string(qor::kAdvMaxAnswers) + " answers");
    int rows = (static_cast<int>(q.text.size()) + qor::kAdvQuestionColumns - 1) / qor::kAdvQuestionColumns;
    if (rows + static_cast<int>(q.answers.size()) > qor::kAdvQuestionRows)
      return fail("question " + q.name + " and its answers take more than " + std::to_string(qor::kAdvQuestionRows) +
                  " rows");
    for (const auto& a : q.answers) {
      if (a.first.size() > static_cast<size_t>(qor::kAdvAnswerChars))
        return fail("an answer of question " + q.name + " is longer than " + std::to_string(qor::kAdvAnswerChars) +
                    " characters");
      if (!places.has(a.second)) return fail("question " + q.name + " leads to " + a.second + ", which does not exist");
    }
  }
  for (const auto& c : tree.conclusions) {
    auto fail = [&](const std::string& why) { return refuse(error, c.line, why); };
    if (c.title.empty()) return fail("conclusion " + c.name + " has no title");
    if (c.title.size() + 2 > static_cast<size_t>(kAdvTitleChars))
      return fail("the title of " + c.name + " is too long");
    if (c.lines.empty()) return fail("conclusion " + c.name + " has no line");
    if (c.lines.size() + 2 > static_cast<size_t>(kAdvBoxRows))
      return fail("conclusion " + c.name + " has more lines than a 25-line screen shows");
    if (c.tasks.empty()) return fail("conclusion " + c.name + " names no QPL task");
    std::string all;
    for (const auto& line : c.lines) {
      if (line.size() + 4 > static_cast<size_t>(kAdvBoxColumns))
        return fail("a line of " + c.name + " is wider than the screen");
      all += line + "\n";
    }
    if (c.title.size() + 4 > static_cast<size_t>(kAdvBoxColumns))
      return fail("the title of " + c.name + " is too wide");
    for (const auto& t : c.tasks)
      if (!has_word(all, t)) return fail("conclusion " + c.name + " names the task " + t + " but its lines do not");
  }
  return true;
}

// Every path from the root: no loop, no more answers than the history
// holds, and every question and conclusion reached.
bool check_tree_paths(const adv_tree& tree, const tree_places& places, std::string& error) {
  std::vector<int> state(tree.questions.size(), 0), depth(tree.questions.size(), 0);
  std::vector<bool> reached_conclusion(tree.conclusions.size(), false);
  std::string loop;
  std::function<bool(int)> walk = [&](int q) -> bool {
    if (state[q] == 2) return true;
    if (state[q] == 1) {
      loop = tree.questions[q].name;
      return false;
    }
    state[q] = 1;
    int deepest = 0;
    for (const auto& a : tree.questions[q].answers) {
      auto it = places.question_of.find(a.second);
      if (it == places.question_of.end()) {
        reached_conclusion[places.conclusion_of.at(a.second)] = true;
        deepest = std::max(deepest, 1);
        continue;
      }
      if (!walk(it->second)) return false;
      deepest = std::max(deepest, depth[it->second] + 1);
    }
    depth[q] = deepest;
    state[q] = 2;
    return true;
  };
  if (!walk(0)) return refuse(error, 0, "a loop through question " + loop);
  if (depth[0] > qor::kAdvHistoryMax)
    return refuse(error, 0, "a path of more than " + std::to_string(qor::kAdvHistoryMax) + " answers");
  for (size_t i = 0; i < tree.questions.size(); ++i)
    if (state[i] != 2)
      return refuse(error, tree.questions[i].line, "no path reaches question " + tree.questions[i].name);
  for (size_t i = 0; i < tree.conclusions.size(); ++i)
    if (!reached_conclusion[i])
      return refuse(error, tree.conclusions[i].line, "no path reaches conclusion " + tree.conclusions[i].name);
  return true;
}

// ---------------------------------------------------------------- the index
struct index_category {
  std::string file;
  int base, pages;
};

// A category line: its name, help source and page base.
bool parse_category(const std::string& rest, const adv_help_pages& help, std::vector<index_category>& categories,
                    adv_index& index, std::string& why) {
  auto fail = [&](const std::string& text) {
    why = text;
    return false;
  };
  if (!index.terms.empty()) return fail("a category after the first term");
  if (categories.size() == qor::kAdvCategories) return fail("more than three categories");
  size_t eq = rest.rfind('=');
  if (eq == std::string::npos) return fail("category NAME = FILE BASE expected");
  std::string name = trim_blanks(rest.substr(0, eq)), file_and_base = trim_blanks(rest.substr(eq + 1));
  size_t space = file_and_base.find(' ');
  if (name.empty() || space == std::string::npos) return fail("category NAME = FILE BASE expected");
  if (name.size() > static_cast<size_t>(kAdvCategoryChars))
    return fail("a category name of more than " + std::to_string(kAdvCategoryChars) + " characters");
  std::string file = file_and_base.substr(0, space), base_text = trim_blanks(file_and_base.substr(space + 1));
  if (base_text.empty() || base_text.find_first_not_of("0123456789") != std::string::npos)
    return fail("category NAME = FILE BASE expected");
  auto it = help.pages.find(file);
  if (it == help.pages.end()) return fail("no help source " + file);
  for (const auto& c : categories)
    if (c.file == file) return fail("the help source " + file + " has a category already");
  int base = std::stoi(base_text.substr(0, 5));
  if (base + it->second > 32767) return fail("page numbers beyond 32767");
  categories.push_back({file, base, it->second});
  size_t n = categories.size() - 1;
  index.category_name[n] = name;
  index.range[n] = {static_cast<int16_t>(base + 1), static_cast<int16_t>(base + it->second)};
  return true;
}

// The page references after a term's "|", each FILE:PAGE, as page numbers.
bool parse_page_refs(const std::string& refs, const std::vector<index_category>& categories,
                     std::vector<int16_t>& pages, std::string& why) {
  auto fail = [&](const std::string& text) {
    why = text;
    return false;
  };
  for (const std::string& ref : words_of(refs)) {
    size_t colon = ref.find(':');
    std::string file = ref.substr(0, colon == std::string::npos ? ref.size() : colon);
    std::string page = colon == std::string::npos ? "" : ref.substr(colon + 1);
    if (page.empty() || page.size() > 4 || page.find_first_not_of("0123456789") != std::string::npos)
      return fail("a page reference FILE:PAGE expected, not " + ref);
    const index_category* cat = nullptr;
    for (const auto& c : categories)
      if (c.file == file) cat = &c;
    if (cat == nullptr) return fail("no category for " + file);
    int p = std::stoi(page);
    if (p < 1 || p > cat->pages) return fail(ref + ": the help source " + file + " has no such page");
    pages.push_back(static_cast<int16_t>(cat->base + p));
  }
  if (pages.empty()) return fail("a | without page references");
  return true;
}

// A term line: the term and its page references, in alphabetical order
// after the term before it.
bool parse_term(const std::string& rest, const std::vector<index_category>& categories, std::string& previous,
                adv_index& index, std::string& why) {
  auto fail = [&](const std::string& text) {
    why = text;
    return false;
  };
  if (categories.size() != qor::kAdvCategories) return fail("three categories before the first term");
  size_t bar = rest.find('|');
  std::string term = trim_trailing_blanks(rest.substr(0, bar));
  if (trim_blanks(term).empty()) return fail("an empty term");
  if (term.size() > static_cast<size_t>(qor::kAdvTermChars))
    return fail("a term longer than " + std::to_string(qor::kAdvTermChars) + " characters");
  adv_index_term t{term, {}};
  if (bar != std::string::npos && !parse_page_refs(rest.substr(bar + 1), categories, t.pages, why)) return false;
  // Headings and terms (not their indented subterms) in alphabetical
  // order, so that the letter jump finds each letter's first term.
  if (term[0] != ' ') {
    std::string key = upper(term);
    if (!previous.empty() && key < previous) return fail("the term " + term + " is out of alphabetical order");
    previous = key;
  } else if (index.terms.empty()) {
    return fail("a subterm before the first term");
  }
  index.terms.push_back(t);
  return true;
}

}  // namespace

std::string encode_advisor(const adv_image& m) {
  std::string s;
  adv_put16(s, static_cast<int>(m.entries.size()));
  adv_put32(s, static_cast<uint32_t>(m.term_text.size()));
  adv_put16(s, static_cast<int>(m.page_refs.size()));
  adv_put16(s, static_cast<int>(m.questions.size()));
  adv_put32(s, static_cast<uint32_t>(m.question_text.size()));
  adv_put32(s, static_cast<uint32_t>(m.answer_text.size()));
  adv_put16(s, static_cast<int>(m.conclusions.size()));
  adv_put16(s, static_cast<int>(m.line_text.size()));
  adv_put16(s, 0);
  adv_put16(s, m.entry_count);
  adv_put32(s, 0);
  for (const auto& name : m.category_name) adv_put_fixed(s, name, qor::kAdvCategoryNameBytes);
  s += '\0';
  for (const auto& r : m.ranges) adv_put16(s, static_cast<int>(r.size()));
  s += std::string(12, '\0');
  for (const auto& e : m.entries) {
    adv_put32(s, e.term_offset);
    adv_put16(s, e.ref_count);
    adv_put16(s, e.first_ref);
  }
  s += m.term_text;
  for (int16_t p : m.page_refs) adv_put16(s, p);
  for (const auto& table : m.ranges)
    for (const auto& r : table) {
      adv_put16(s, r.first);
      adv_put16(s, r.second);
    }
  for (const auto& q : m.questions) {
    adv_put16(s, q.text_offset);
    adv_put16(s, q.answer_count);
    for (const auto& a : q.answer) {
      adv_put16(s, a.text_offset);
      adv_put16(s, a.target);
    }
  }
  s += m.question_text;
  s += m.answer_text;
  for (const auto& c : m.conclusions) {
    adv_put16(s, c.top_row);
    adv_put16(s, c.left_col);
    adv_put16(s, c.width);
    adv_put16(s, c.height);
    adv_put_fixed(s, c.title, qor::kAdvTitleBytes);
    adv_put16(s, c.line_count);
    for (uint16_t o : c.line_offset) adv_put16(s, o);
  }
  s += m.line_text;
  return s;
}

bool parse_advisor_tree(const std::string& text, const adv_task_check& is_task, adv_tree& tree, std::string& error) {
  tree = adv_tree{};
  if (!parse_tree_lines(text, is_task, tree, error)) return false;
  const tree_places places(tree);
  return check_tree_limits(tree, places, error) && check_tree_paths(tree, places, error);
}

bool parse_advisor_index(const std::string& text, const adv_help_pages& help, adv_index& index, std::string& error) {
  index = adv_index{};
  std::vector<index_category> categories;
  std::string previous, why;
  for (const directive_line& l : split_source(text)) {
    bool ok = false;
    if (!printable(l.rest))
      why = "a character other than printed ASCII";
    else if (l.directive == "category")
      ok = parse_category(l.rest, help, categories, index, why);
    else if (l.directive == "term")
      ok = parse_term(l.rest, categories, previous, index, why);
    else
      why = "unknown directive " + l.directive;
    if (!ok) return refuse(error, l.number, why);
  }
  if (categories.size() != qor::kAdvCategories) return refuse(error, 0, "three categories expected");
  // Ranges sorted by first page, without overlaps (one table per category,
  // so only the pages of different categories could meet).
  for (int a = 0; a < qor::kAdvCategories; ++a)
    for (int b = a + 1; b < qor::kAdvCategories; ++b)
      if (index.range[a].first <= index.range[b].second && index.range[b].first <= index.range[a].second)
        return refuse(error, 0, "the page numbers of two categories overlap");
  return true;
}

bool build_advisor_image(const adv_tree& tree, const adv_index& index, adv_image& m, std::string& error) {
  m = adv_image{};
  pool terms, questions, answers, lines;
  for (int c = 0; c < qor::kAdvCategories; ++c) {
    m.category_name[c] = index.category_name[c];
    m.ranges[c].push_back(index.range[c]);
  }
  for (const auto& t : index.terms) {
    adv_image_entry e;
    e.term_offset = terms.add(t.text);
    e.ref_count = static_cast<int16_t>(t.pages.size());
    e.first_ref = static_cast<int16_t>(t.pages.empty() ? 0 : m.page_refs.size());
    m.page_refs.insert(m.page_refs.end(), t.pages.begin(), t.pages.end());
    m.entries.push_back(e);
    if (m.page_refs.size() > static_cast<size_t>(qor::kAdvMaxPageRefs)) break;
  }
  m.entry_count = static_cast<int16_t>(std::min<size_t>(m.entries.size(), 32767));
  std::map<std::string, int16_t> target;
  for (size_t i = 0; i < tree.questions.size(); ++i)
    target[tree.questions[i].name] = static_cast<int16_t>(std::min<size_t>(i + 1, 32767));
  for (size_t i = 0; i < tree.conclusions.size(); ++i)
    target[tree.conclusions[i].name] = static_cast<int16_t>(-static_cast<int>(std::min<size_t>(i + 1, 32767)));
  for (const auto& q : tree.questions) {
    adv_image_question r;
    r.text_offset = static_cast<uint16_t>(questions.add(q.text));
    r.answer_count = static_cast<int16_t>(q.answers.size());
    for (size_t a = 0; a < q.answers.size() && a < static_cast<size_t>(qor::kAdvMaxAnswers); ++a)
      r.answer[a] = {static_cast<uint16_t>(answers.add(q.answers[a].first)), target[q.answers[a].second]};
    m.questions.push_back(r);
  }
  for (const auto& c : tree.conclusions) {
    adv_image_conclusion r;
    size_t widest = c.title.size() + 2;
    for (const auto& line : c.lines) widest = std::max(widest, line.size());
    r.width = static_cast<int16_t>(std::min<size_t>(widest + 4, kAdvBoxColumns));
    r.height = static_cast<int16_t>(std::min<size_t>(c.lines.size() + 2, kAdvBoxRows));
    r.left_col = static_cast<int16_t>((kAdvBoxColumns - r.width) / 2 + 1);
    r.top_row = static_cast<int16_t>((kAdvBoxRows - r.height) / 2 + 1);
    r.title = " " + c.title + " ";
    r.line_count = static_cast<int16_t>(std::min<size_t>(c.lines.size(), qor::kAdvMaxLines));
    for (int l = 0; l < r.line_count; ++l) r.line_offset[l] = static_cast<uint16_t>(lines.add(c.lines[l]));
    m.conclusions.push_back(r);
  }
  m.term_text = terms.bytes;
  m.question_text = questions.bytes;
  m.answer_text = answers.bytes;
  m.line_text = lines.bytes;
  auto over = [&](const std::string& what, size_t have, size_t most) {
    error = what + ": " + std::to_string(have) + ", more than the advisor holds (" + std::to_string(most) + ")";
    return false;
  };
  const struct {
    const char* what;
    size_t have, most;
  } capacities[] = {
      {"terms", m.entries.size(), qor::kAdvMaxTerms},
      {"bytes of term text", m.term_text.size(), qor::kAdvTermTextMax},
      {"page references", m.page_refs.size(), qor::kAdvMaxPageRefs},
      {"questions", m.questions.size(), qor::kAdvMaxQuestions},
      {"bytes of question text", m.question_text.size(), qor::kAdvQuestionTextMax},
      {"bytes of answer text", m.answer_text.size(), qor::kAdvAnswerTextMax},
      {"conclusions", m.conclusions.size(), qor::kAdvMaxConclusions},
      {"bytes of conclusion lines", m.line_text.size(), qor::kAdvLineTextMax},
  };
  for (const auto& c : capacities)
    if (c.have > c.most) return over(c.what, c.have, c.most);
  return true;
}

bool make_advisor_file(const std::string& tree_text, const std::string& index_text, const adv_help_pages& help,
                       const adv_task_check& is_task, std::string& bytes, std::string& error) {
  adv_tree tree;
  adv_index index;
  if (!parse_advisor_tree(tree_text, is_task, tree, error)) {
    error = "tree: " + error;
    return false;
  }
  if (!parse_advisor_index(index_text, help, index, error)) {
    error = "index: " + error;
    return false;
  }
  adv_image image;
  if (!build_advisor_image(tree, index, image, error)) return false;
  bytes = encode_advisor(image);
  return true;
}

}  // namespace qor_tools
