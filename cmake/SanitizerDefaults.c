// Built into every program of a sanitizer build (see the top CMakeLists.txt), so the runtime starts
// with these defaults whether the program runs under CTest, during the build or by hand. An option
// given in ASAN_OPTIONS still wins.
//
// This compiler's runtime guesses where a block of dynamic thread-local storage (that of a library
// loaded late, such as the GL driver's code generator) begins and how long it is: when the block
// glibc allocated happens to start 16 bytes into a page, it takes the two words before it for the
// header glibc 2.19 and older wrote there. LeakSanitizer's stop-the-world at exit then scans the
// garbage range those words make and dies ("Tracer caught signal 11"), at random, as only the heap
// layout decides. Without the guess nothing is lost: those blocks are heap blocks that each
// thread's own TLS points to, so the leak check still follows the pointers kept in them.
const char* __asan_default_options(void);
const char* __asan_default_options(void) { return "intercept_tls_get_addr=0"; }
