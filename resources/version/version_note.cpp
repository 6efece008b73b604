// The product version inside an ELF library: a note with owner "Vexorin",
// type 1 and the version text (NUL-terminated) as its descriptor, in an
// allocated note section, so the linker puts it in a PT_NOTE segment that is
// loaded with the library. A host reads it from memory through the
// program headers of the library it loaded; `readelf -n` shows it too.
#include "vx_version.h"

__asm__(".pushsection .note.vexorin.version,\"a\",@note\n"
        ".balign 4\n"
        ".long 8\n"            // the owner's size, "Vexorin" and its NUL
        ".long 2f - 1f\n"      // the descriptor's size
        ".long 1\n"            // type 1: the product version
        ".asciz \"Vexorin\"\n"
        ".balign 4\n"
        "1: .asciz \"" VX_VERSION_TEXT "\"\n"
        "2: .balign 4\n"
        ".popsection\n");
