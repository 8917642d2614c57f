// Our own declarations of the Winsock 1.1 calls the framework makes for its
// HTTP transfers: start-up, TCP sockets, non-blocking mode, name lookup,
// connect, send, recv and select, with Winsock's own error numbers.
// Implemented on POSIX sockets (see WinSock.cpp).
//
// Every C++ source on this system already sees the C library's fd_set,
// select and FD_* macros (stdlib.h pulls them in), so this header settles
// those first and then puts Winsock's fd_set under a name of its own. A
// source that includes this header must not also include the POSIX socket
// headers; the check below says so at compile time.
#pragma once

#include <sys/select.h>
#include <sys/time.h>

#include "platform/win32/WinTypes.h"
#include "platform/wsock32/WinSockErrors.h"

#if defined(_SYS_SOCKET_H) || defined(_NETINET_IN_H) || defined(_NETDB_H)
#error "WinSock.h and the POSIX socket headers cannot share a source file"
#endif

typedef UINT_PTR SOCKET;

#define INVALID_SOCKET (SOCKET)(~0)
#define SOCKET_ERROR (-1)

// ---------------------------------------------------------------- start-up
#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
    USHORT iMaxSockets;
    USHORT iMaxUdpDg;
    char* lpVendorInfo;
};
typedef WSADATA* LPWSADATA;

#ifndef MAKEWORD
#define MAKEWORD(low, high) ((WORD)(((BYTE)(low)) | ((WORD)((BYTE)(high))) << 8))
#endif

int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

// ---------------------------------------------------------------- addresses
// The same numbers as the POSIX ones, so a guard keeps a second definition
// from clashing.
#ifndef AF_INET
#define AF_INET 2
#endif
#ifndef SOCK_STREAM
#define SOCK_STREAM 1
#endif
#ifndef IPPROTO_TCP
#define IPPROTO_TCP 6
#endif
#ifndef INADDR_NONE
#define INADDR_NONE 0xffffffffUL
#endif
#ifndef INADDR_ANY
#define INADDR_ANY 0x00000000UL
#endif

struct in_addr {
    union {
        struct {
            UCHAR s_b1, s_b2, s_b3, s_b4;
        } S_un_b;
        struct {
            USHORT s_w1, s_w2;
        } S_un_w;
        ULONG S_addr;
    } S_un;
};
#define s_addr S_un.S_addr

struct sockaddr {
    USHORT sa_family;
    char sa_data[14];
};

struct sockaddr_in {
    SHORT sin_family;
    USHORT sin_port;
    in_addr sin_addr;
    char sin_zero[8];
};
typedef sockaddr SOCKADDR;
typedef sockaddr_in SOCKADDR_IN;

struct hostent {
    char* h_name;
    char** h_aliases;
    SHORT h_addrtype;
    SHORT h_length;
    char** h_addr_list;
};
#define h_addr h_addr_list[0]
typedef hostent HOSTENT;

USHORT htons(USHORT hostShort);
USHORT ntohs(USHORT netShort);
ULONG htonl(ULONG hostLong);
ULONG ntohl(ULONG netLong);
// Dotted IPv4 text to an address in network order; INADDR_NONE when the text
// is not one.
ULONG inet_addr(const char* text);
// The IPv4 addresses of a host name, in storage owned by the calling thread
// and valid until its next call; nullptr with WSAHOST_NOT_FOUND (or another
// WSA lookup error) when there is none.
hostent* gethostbyname(const char* name);

// ---------------------------------------------------------------- sockets
#define FIONBIO ((LONG)0x8004667EU)

SOCKET socket(int addressFamily, int type, int protocol);
int closesocket(SOCKET s);
// FIONBIO with a non-zero value makes the socket non-blocking.
int ioctlsocket(SOCKET s, LONG command, ULONG* argument);
// A non-blocking connect that cannot finish at once fails with
// WSAEWOULDBLOCK; select then reports it writable when it connected or in
// the exception set when it was refused.
int connect(SOCKET s, const sockaddr* name, int nameLength);
// Never raises a signal when the peer has gone: the call fails instead.
int send(SOCKET s, const char* bytes, int length, int flags);
int recv(SOCKET s, char* bytes, int length, int flags);

// ---------------------------------------------------------------- select
// Winsock's set: a count and up to FD_SETSIZE sockets, whatever their values.
#undef FD_SETSIZE
#undef FD_ZERO
#undef FD_SET
#undef FD_CLR
#undef FD_ISSET
#define FD_SETSIZE 64
#define fd_set VellWinsockFdSet

struct VellWinsockFdSet {
    UINT fd_count;
    SOCKET fd_array[FD_SETSIZE];
};

int VellWinsockFdIsSet(SOCKET s, fd_set* set);
void VellWinsockFdAdd(SOCKET s, fd_set* set);
void VellWinsockFdRemove(SOCKET s, fd_set* set);

#define FD_ZERO(set) (((fd_set*)(set))->fd_count = 0)
#define FD_SET(s, set) VellWinsockFdAdd((SOCKET)(s), (fd_set*)(set))
#define FD_CLR(s, set) VellWinsockFdRemove((SOCKET)(s), (fd_set*)(set))
#define FD_ISSET(s, set) VellWinsockFdIsSet((SOCKET)(s), (fd_set*)(set))

// Winsock ignores the first argument; the sets are rewritten to hold only
// the sockets that are ready; the result is their total, 0 on a timeout.
// A null timeout waits without limit. Waits with poll, so any descriptor
// value works.
int select(int ignored, fd_set* readSet, fd_set* writeSet, fd_set* exceptSet,
           const timeval* timeout);
