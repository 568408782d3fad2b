// The plain words the screens show for a failure of the platform.
#include "platform/failure.h"

#include <cerrno>

namespace telidx::platform {

// Turns an errno value into screen text through one switch, and failWithErrno wraps that text in a
// Failure together with the number. Several values share a text, so code that must tell EACCES
// from EPERM has to ask errorNumber(), not compare reasons.
std::string describeErrno(int errorNumber) {
    switch (errorNumber) {
        case ENOSPC:
            return "THE DISK IS FULL";
        case EDQUOT:
            return "THE DISK QUOTA IS FULL";
        case EACCES:
        case EPERM:
            return "PERMISSION DENIED";
        case EROFS:
            return "THE DISK IS WRITE-PROTECTED";
        case ENOENT:
            return "NO SUCH FILE OR DIRECTORY";
        case ENOTDIR:
            return "A PART OF THE PATH IS NOT A DIRECTORY";
        case EISDIR:
            return "THAT NAME IS A DIRECTORY";
        case ENAMETOOLONG:
            return "THE NAME IS TOO LONG";
        case EFBIG:
            return "THE FILE IS TOO LARGE";
        case EBUSY:
        case EAGAIN:
            return "THE DEVICE IS BUSY";
        case ENXIO:
        case ENODEV:
            return "THE DEVICE IS NOT CONNECTED";
        case EIO:
            return "THE DEVICE REPORTED AN ERROR";
        case EINVAL:
            return "THE NAME OR REQUEST IS NOT VALID";
        case EMFILE:
        case ENFILE:
            return "TOO MANY FILES ARE OPEN";
        case ENOMEM:
            return "NOT ENOUGH MEMORY";
        case ETIMEDOUT:
            return "THE DEVICE DID NOT ANSWER IN TIME";
        default:
            // Values without their own words still give a usable reason: EEXIST, 17 on Linux,
            // becomes "SYSTEM ERROR 17".
            return "SYSTEM ERROR " + std::to_string(errorNumber);
    }
}

void failWithErrno(int errorNumber) {
    // Callers pass errno by value, so building the string cannot alter the number stored beside
    // it.
    throw Failure(describeErrno(errorNumber), errorNumber);
}

}  // namespace telidx::platform
