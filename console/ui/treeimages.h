#pragma once
// The tree pictures of the company, its groups and their members, cut from one strip of
// 17 x 16 images: the company and a group show a closed folder, an open one while selected, a
// member shows a person.

#include <QIcon>
#include <QImage>

namespace treeimages {

inline constexpr int kWidth = 17;
inline constexpr int kOpenFolder = 0;
inline constexpr int kClosedFolder = 1;
inline constexpr int kMember = 13;

// Image `index` of the strip; a null image outside it.
QImage Image(int index);
// The company's and a group's icon: the closed folder, the open one while selected.
QIcon GroupIcon();
QIcon MemberIcon();

} // namespace treeimages
