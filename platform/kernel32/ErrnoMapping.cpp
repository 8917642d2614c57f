/*
 * Translates errno values into Win32 error codes, folding several into one where Win32 has a
 * single code, and stores the result as the last error on request. Values without a case become
 * ERROR_INVALID_FUNCTION.
 */
#include "platform/kernel32/ErrnoMapping.h"

#include <cerrno>

#include "platform/kernel32/Kernel32.h"

DWORD VellErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
        return ERROR_BUSY;
    case ENAMETOOLONG:
        return ERROR_INVALID_NAME;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

void VellSetLastErrorFromErrno()
{
    // Call this straight after the failing call, since any library call in between may overwrite
    // errno.
    SetLastError(VellErrorFromErrno(errno));
}
