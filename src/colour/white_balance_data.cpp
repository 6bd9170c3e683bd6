/*
 * Loads a module's white-balance numbers from the JSON file beside it and returns them as a ready
 * WhiteBalance. Shape and order are checked while reading, and the finished object is then tested
 * for finite results, so a bad file is reported at load and not while rendering.
 */
#include "colour/white_balance_data.h"

#include "foundation/json_at.h"
#include "foundation/white_balance.h"

namespace fxkit {

namespace {

constexpr const char* kTableKey = "isotemperature";
constexpr const char* kMatrixKeys[] = {"A", "B", "P", "Q"};

Mat3 matrix(const JsonAt& at) {
  Mat3 m;
  if (at.arraySize() != 3) at.fail("a 3×3 matrix: an array of 3 rows of 3 numbers");
  for (std::size_t r = 0; r < 3; ++r) {
    JsonAt row = at.at(r);
    if (row.arraySize() != 3) row.fail("a row of 3 numbers");
    for (std::size_t c = 0; c < 3; ++c) m[r][c] = row.at(c).number();
  }
  return m;
}

WhiteBalanceData readData(const AssetRoot& root, const std::string& modulePath) {
  const std::string rel = modulePath + ".json";
  const std::string file = root.fileName(rel);
  std::string error;
  auto text = root.readText(rel, &error);
  if (!text)
    throw LoadError(file, "", "the data file of module \"" + modulePath + "\" (" + error + ")");
  Json j = parseJsonText(*text, file);
  JsonAt top(j, file);
  top.onlyKeys({kTableKey, "A", "B", "P", "Q"});
  WhiteBalanceData d;
  JsonAt table = top[kTableKey];
  // The size is checked before the copy because the loop below indexes the table by the array's
  // full length.
  if (table.arraySize() != d.isotemperature.size())
    table.fail("an array of 124 numbers: 31 rows of mired, u, v and slope");
  for (std::size_t i = 0; i < d.isotemperature.size(); ++i)
    d.isotemperature[i] = table.at(i).number();
  if (!isotemperatureAscending(d))
    table.fail("rows whose mired (every fourth number) rises from row to row");
  // Paired by position with kMatrixKeys: A fills bradford, B its inverse, P rgbToXyz and Q
  // xyzToRgb. Reordering one list alone would swap matrices silently.
  Mat3* targets[] = {&d.bradford, &d.bradfordInverse, &d.rgbToXyz, &d.xyzToRgb};
  for (std::size_t i = 0; i < 4; ++i) *targets[i] = matrix(top[kMatrixKeys[i]]);
  return d;
}

}  // namespace

std::any readWhiteBalanceData(const AssetRoot& root, const std::string& modulePath) {
  WhiteBalance wb(readData(root, modulePath));
  // Numbers that are each finite can still overflow once multiplied together, so the built object
  // is tested too.
  if (!wb.finite())
    throw LoadError(root.fileName(modulePath + ".json"), "",
                    "numbers small enough that the white-balance computation stays finite");
  return wb;
}

}  // namespace fxkit
