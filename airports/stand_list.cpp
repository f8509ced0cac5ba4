// The process-wide stand list and its lock.
#include "airports/stand_list.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace tlx {
namespace {

// Keeps the stands in one vector and guards it with a mutex wherever its length or storage changes
// or a reader callback runs. The finders take no lock and hand out iterators or pointers into the
// vector, which an append, a clear or a shrink can make invalid.
std::mutex standListMutex;
std::vector<Stand> standList;

}  // namespace

std::vector<Stand>& gf_standList() { return standList; }

std::vector<Stand>::iterator gf_findStandByName(std::string_view name) {
  return std::find_if(standList.begin(), standList.end(),
                      [name](const Stand& stand) { return stand.id == name; });
}

Stand* gf_findStandByNumber(int32_t number) {
  if (number == 0) return nullptr;
  const auto found = std::find_if(standList.begin(), standList.end(),
                                  [number](const Stand& stand) { return stand.number == number; });
  return found == standList.end() ? nullptr : &*found;
}

void gf_appendStand(Stand stand) {
  std::lock_guard lock(standListMutex);
  standList.push_back(std::move(stand));
}

void gf_clearStands() {
  std::vector<Stand> old;
  {
    std::lock_guard lock(standListMutex);
    // Constant time however long the list is, so waiting readers are held up only briefly.
    old.swap(standList);
  }
  // The stands are destroyed outside the lock.
}

void gf_releaseSpareStands() {
  std::lock_guard lock(standListMutex);
  // May move the stands to new storage, hence the lock although the length stays the same.
  standList.shrink_to_fit();
}

void gf_readStandList(const std::function<void(const std::vector<Stand>&)>& reader) {
  std::lock_guard lock(standListMutex);
  reader(standList);
}

}  // namespace tlx
