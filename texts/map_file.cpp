// The C library of the WebAssembly build reads a message catalog through
// __map_file, which that build leaves as a stub that fails with a value the
// reader takes for a mapping. This is the C library's own function, made to
// work: the whole file, read-only, or a null pointer.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>

extern "C" const unsigned char* __map_file(const char* pathname, std::size_t* size) {
  int descriptor = open(pathname, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  struct stat status;
  void* map = MAP_FAILED;
  if (fstat(descriptor, &status) == 0) {
    map = mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
    *size = static_cast<std::size_t>(status.st_size);
  }
  close(descriptor);
  return map == MAP_FAILED ? nullptr : static_cast<const unsigned char*>(map);
}
