// The DOS memory arena: paragraphs handed out first fit, as DOS's memory
// control blocks did, so the largest free block and the memory gates of
// the programs behave as they did on DOS.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"

namespace plat {
namespace {

// The arena starts at this segment, so no block has the linear address 0.
constexpr uint32_t kBaseSegment = 0x1000;
// Default free size: what DOS left a program on a 640 KB machine, enough for
// every program and a direct child (more than 128,000 bytes).
constexpr uint32_t kDefaultParagraphs = 0x9000;
constexpr uint32_t kMaxParagraphs = 0xF000;
constexpr int kNoMemory = 8;       // insufficient memory
constexpr int kBadBlock = 9;       // invalid memory block address

struct Block {
  uint32_t start;  // paragraph offset in the arena
  uint32_t size;   // paragraphs
  bool used;
};

struct arena_state {
  // The bytes are left as the allocator gives them: DOS memory had no
  // defined contents, and leaving the pages untouched keeps them from
  // costing start-up time. Every block is written by its owner before it is
  // read.
  std::unique_ptr<uint8_t[]> bytes;
  std::vector<Block> blocks;  // in address order, covering the arena
  bool ready = false;         // set up, from QOR_DOS_FREE or by a test
};
arena_state arena;

void setup(uint32_t paragraphs) {
  if (paragraphs > kMaxParagraphs) paragraphs = kMaxParagraphs;
  arena.bytes.reset(new uint8_t[static_cast<size_t>(paragraphs) * 16]);
  arena.blocks.clear();
  if (paragraphs) arena.blocks.push_back({0, paragraphs, false});
  arena.ready = true;
}

void ensure() {
  if (arena.ready) return;
  uint32_t paragraphs = kDefaultParagraphs;
  std::string v = getenv_string("QOR_DOS_FREE");
  if (!v.empty()) {
    char* end = nullptr;
    unsigned long n = std::strtoul(v.c_str(), &end, 10);
    if (end && *end == 0) paragraphs = n > kMaxParagraphs ? kMaxParagraphs : static_cast<uint32_t>(n);
  }
  setup(paragraphs);
}

}  // namespace

void mem_reset(uint32_t paragraphs) { setup(paragraphs); }

uint32_t mem_largest_free() {
  ensure();
  uint32_t best = 0;
  for (const Block& b : arena.blocks)
    if (!b.used && b.size > best) best = b.size;
  return best;
}

uint32_t mem_alloc(uint32_t paragraphs, int& error) {
  ensure();
  if (paragraphs == 0) paragraphs = 1;
  for (size_t i = 0; i < arena.blocks.size(); ++i) {
    Block& b = arena.blocks[i];
    if (b.used || b.size < paragraphs) continue;
    if (b.size > paragraphs) {
      Block rest{b.start + paragraphs, b.size - paragraphs, false};
      b.size = paragraphs;
      arena.blocks.insert(arena.blocks.begin() + static_cast<long>(i) + 1, rest);
    }
    Block& got = arena.blocks[i];
    got.used = true;
#if defined(QOR_MEMORY_PATTERN)
    // Checking builds give every block bytes that are not zero, so that
    // reading before writing shows up as a wrong result.
    std::memset(arena.bytes.get() + static_cast<size_t>(got.start) * 16, 0xA5, static_cast<size_t>(got.size) * 16);
#endif
    return (kBaseSegment + got.start) * 16;
  }
  error = kNoMemory;
  return 0;
}

int mem_free(uint32_t linear) {
  ensure();
  if (linear % 16 != 0 || linear / 16 < kBaseSegment) return kBadBlock;
  uint32_t start = linear / 16 - kBaseSegment;
  for (size_t i = 0; i < arena.blocks.size(); ++i) {
    if (arena.blocks[i].start != start || !arena.blocks[i].used) continue;
    arena.blocks[i].used = false;
    // Join free neighbours, as DOS does when it next walks its chain.
    if (i + 1 < arena.blocks.size() && !arena.blocks[i + 1].used) {
      arena.blocks[i].size += arena.blocks[i + 1].size;
      arena.blocks.erase(arena.blocks.begin() + static_cast<long>(i) + 1);
    }
    if (i > 0 && !arena.blocks[i - 1].used) {
      arena.blocks[i - 1].size += arena.blocks[i].size;
      arena.blocks.erase(arena.blocks.begin() + static_cast<long>(i));
    }
    return 0;
  }
  return kBadBlock;
}

uint8_t* linear_ptr(uint32_t linear) {
  ensure();
  if (linear / 16 < kBaseSegment) return nullptr;
  uint32_t offset = linear - kBaseSegment * 16;
  for (const Block& b : arena.blocks)
    if (b.used && offset >= b.start * 16 && offset < (b.start + b.size) * 16)
      return arena.bytes.get() + offset;
  return nullptr;
}

}  // namespace plat
