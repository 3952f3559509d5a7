// The native advert record as the host sends it with "callNaviteData": any text is read whole or
// refused, and a record that is read writes itself out as JSON that reads back to the same record.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "game/publisher/ZEBNaviteAdData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  const auto record = game::ZEBNaviteAdData::Read(fuzz::Text(data, size), why);
  if (!record) {
    if (why.empty()) std::abort();  // every refusal names its reason
    return 0;
  }
  const std::string written = record->ToJson();
  const auto again = game::ZEBNaviteAdData::Read(written, why);
  if (!again || again->ToJson() != written) std::abort();
  return 0;
}
