#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QRect>

class QPainter;

namespace vxt::skin {

class CPXSkinManager;
struct CPXHeadingSettings;

// The HEADING objects of a dialog's skin and the program's texts for them.
class DialogHeadings {
 public:
  using TextOf = std::function<std::string(std::int32_t message)>;

  void SetTextSource(TextOf text) { text_ = std::move(text); }
  // The headings of the manager's current script, in the script's order.
  void Load(const CPXSkinManager* manager);

  int Count() const { return int(headings_.size()); }
  int Page(int heading) const;
  std::string Text(int heading) const;
  // The box of the controls it heads, in the dialog's coordinates.
  QRect Area(int heading) const;
  // The heading whose area on `page` holds the centre of `control`, or -1.
  int Holding(int page, const QRect& control) const;
  // Draws the headings of `page` in their fonts.
  void Paint(QPainter& painter, int page) const;

 private:
  void PaintOne(QPainter& painter, const CPXHeadingSettings& heading) const;

  const CPXSkinManager* manager_ = nullptr;
  std::vector<const CPXHeadingSettings*> headings_;
  TextOf text_;
};

}  // namespace vxt::skin
