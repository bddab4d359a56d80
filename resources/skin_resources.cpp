// The skin's bitmaps and the window icon live in this library's compiled-in
// resources (:/skin/bmp<id>.png, :/skin/bmp<id>@2x.png, :/icon/...); this file
// only gives the library a translation unit of its own.
namespace nym::skin {
int SkinResourcesLinked() { return 1; }
}  // namespace nym::skin
