#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/field_table.h"
#include "foundation/module.h"

namespace fxkit {
namespace {

// One table gives the field table and the editor declarations: both in row order, the editor
// ones under the row's name, and a row without a declaration bound but not shown.
class Tabled : public Controller {
 public:
  Tabled() : Controller(hooksOf<Tabled>()) {}
  double gain = 0.5;
  Vec2 size{1, 2};
  std::string label = "x";

  static std::span<const FieldRow<Tabled>> fieldRows() {
    static const FieldRow<Tabled> rows[] = {
        {.name = "size", .member = &Tabled::size, .editor = FormBField{.type = "Vector2f"}},
        {.name = "label", .member = &Tabled::label},
        {.name = "gain",
         .member = &Tabled::gain,
         .editor = FormBField{.type = "number", .range = std::pair{0.0, 1.0}, .slider = true}},
    };
    return rows;
  }
  void bindFields(FieldBinder& b) override { bindFieldRows(b, *this, fieldRows()); }
};

TEST(FieldTable, BindsEveryRowAndDeclaresTheEditorRowsUnderTheirNames) {
  Tabled t;
  EXPECT_EQ(t.fieldNames(), (std::vector<std::string>{"size", "label", "gain"}));
  EXPECT_TRUE(t.setField("gain", Value(0.25)));
  EXPECT_EQ(t.gain, 0.25);
  EXPECT_TRUE(t.setField("label", Value(std::string("y"))));
  EXPECT_EQ(t.label, "y");
  EXPECT_EQ(t.getField("size"), Value(Vec2{1, 2}));

  const std::vector<FormBField> editor = editorFieldsOf(Tabled::fieldRows());
  ASSERT_EQ(editor.size(), 2u);
  EXPECT_EQ(editor[0].name, "size");
  EXPECT_EQ(editor[0].type, "Vector2f");
  EXPECT_EQ(editor[1].name, "gain");
  EXPECT_EQ(editor[1].range, (std::pair{0.0, 1.0}));
  EXPECT_TRUE(editor[1].slider);
}

// A member table's module: a class with per-member class data exports it under that name and
// is made from its member; a legacy class becomes the module's legacy controller.
struct Row {
  std::string_view id;
  std::string_view className;
};
constexpr Row kRows[] = {{.id = "a", .className = "First"}, {.id = "b", .className = "Second"}};

class PerMember : public Controller {
 public:
  explicit PerMember(const Row& r) : Controller(hooksOf<PerMember>()), row(r) {}
  static const ClassInfo& infoOf(const Row& r) {
    static const ClassInfo infos[] = {{"First"}, {"Second"}};
    return infos[&r - kRows];
  }
  const Row& row;
};

class LegacyPerMember : public LegacyController {
 public:
  explicit LegacyPerMember(const Row& r) : LegacyController(Handler::NodeUpdate), row(r) {}
  const Row& row;
};

TEST(MemberModules, OneModulePerRowUnderThePrefix) {
  ModuleRegistry reg;
  addMemberModules<PerMember>(reg, std::span<const Row>(kRows), "test/class-");
  addMemberModules<LegacyPerMember>(reg, std::span<const Row>(kRows), "test/legacy-");
  EXPECT_EQ(reg.ids(), (std::vector<std::string>{"test/class-a", "test/class-b", "test/legacy-a",
                                                 "test/legacy-b"}));
  const ModuleDef* b = reg.find("test/class-b");
  ASSERT_TRUE(b);
  const ClassEntry* cls = b->findClass("Second");
  ASSERT_TRUE(cls);
  EXPECT_EQ(cls->info, &PerMember::infoOf(kRows[1]));
  EXPECT_FALSE(cls->atLoad);
  auto made = newInstance(*cls, false);
  EXPECT_EQ(&static_cast<PerMember&>(*made).row, &kRows[1]);

  const ModuleDef* legacy = reg.find("test/legacy-a");
  ASSERT_TRUE(legacy && legacy->legacy);
  EXPECT_TRUE(legacy->classes.empty());
  auto state = legacy->legacy();
  EXPECT_EQ(&static_cast<LegacyPerMember&>(*state).row, &kRows[0]);
}

}  // namespace
}  // namespace fxkit
