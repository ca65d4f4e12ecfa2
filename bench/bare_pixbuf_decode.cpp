// The yardstick of the decoder benchmark: a bare process that decodes the
// image file named by its argument with gdk-pixbuf, and nothing else.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) return EXIT_FAILURE;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(argv[1], nullptr);
  if (!pixbuf) return EXIT_FAILURE;
  g_object_unref(pixbuf);
  return EXIT_SUCCESS;
}
