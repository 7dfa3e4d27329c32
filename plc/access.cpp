#include "access.h"

namespace tavrino::plc {

std::string_view AccessKindName(AccessKind kind)
{
    switch (kind) {
    case AccessKind::Read:
        return "read";
    case AccessKind::Write:
        return "write";
    case AccessKind::ReadWrite:
        return "read-write";
    case AccessKind::Unresolved:
        return "unresolved";
    }
    return "";
}

} // namespace tavrino::plc
