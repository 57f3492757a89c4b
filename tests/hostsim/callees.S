/* Callees for the stack-probe tests: some keep their convention, some break it on purpose. */
#ifdef _WIN32
#define SYM(name) _##name
#else
#define SYM(name) name
#endif
#define FUNCTION(name) .globl SYM(name); SYM(name):

  .intel_syntax noprefix
  .text

/* cdecl (a, b) -> a - b, balanced. */
FUNCTION(callee_cdecl_sub)
  mov eax, [esp + 4]
  sub eax, [esp + 8]
  ret

/* thiscall (a, b) -> ECX + a - b, pops 8: balanced. */
FUNCTION(callee_thiscall_sub)
  mov eax, ecx
  add eax, [esp + 4]
  sub eax, [esp + 8]
  ret 8

/* cdecl routine that pops its argument as if it were stdcall. */
FUNCTION(callee_cdecl_pops)
  ret 4

/* stdcall/thiscall routine of two arguments that pops none. */
FUNCTION(callee_stdcall_pops_none)
  ret

/* Returns EDX:EAX = 0x11223344:0x55667788, balanced cdecl. */
FUNCTION(callee_cdecl_wide)
  mov eax, 0x55667788
  mov edx, 0x11223344
  ret

FUNCTION(callee_clobbers_ebx)
  mov ebx, 1
  ret
FUNCTION(callee_clobbers_esi)
  xor esi, esi
  ret
FUNCTION(callee_clobbers_edi)
  mov edi, 7
  ret
FUNCTION(callee_clobbers_ebp)
  mov ebp, esp
  ret

#ifndef _WIN32
  .section .note.GNU-stack,"",@progbits
#endif
