/* The stack-balance probe's call thunk, for i386 ELF and PE alike.
   void hostsim_probe_thunk(ProbeFrame* frame)   (cdecl)
   Pushes the argument words onto a 16-byte aligned stack, sets ECX, puts sentinels into EBX,
   ESI, EDI and EBP, calls the target, and stores ESP's change and the registers as the callee
   left them into the frame. It finds the frame again through hostsim_probe_current, since the
   callee may have broken ESP and every callee-saved register. Offsets: probe_frame.h. */
#ifdef _WIN32
#define SYM(name) _##name
#else
#define SYM(name) name
#endif

  .intel_syntax noprefix
  .text
  .globl SYM(hostsim_probe_thunk)
#ifndef _WIN32
  .type SYM(hostsim_probe_thunk), @function
#endif
SYM(hostsim_probe_thunk):
  push ebp
  push ebx
  push esi
  push edi
  mov eax, [esp + 20]          /* frame */
  mov [eax + 16], esp          /* saved_esp */
  /* A gap, so that a callee popping too much cannot reach the saved registers. */
  sub esp, 64
  mov ecx, [eax + 8]           /* word_count */
  lea edx, [ecx * 4]
  sub esp, edx
  and esp, -16
  mov edx, [eax + 12]          /* words */
  test ecx, ecx
  jz 2f
1:
  dec ecx
  mov ebx, [edx + ecx * 4]
  mov [esp + ecx * 4], ebx
  test ecx, ecx
  jnz 1b
2:
  mov [eax + 20], esp          /* esp_at_call */
  mov ecx, [eax + 4]           /* self */
  mov edx, [eax + 0]           /* target */
  mov ebx, 0xB0B1B2B3
  mov esi, 0x51525354
  mov edi, 0xD1D2D3D4
  mov ebp, 0xEB0EB1EB
  xor eax, eax
  call edx
  /* Keep what the callee left, then find the frame. */
  push ebp
  push edi
  push esi
  push ebx
  push edx
  push eax
  mov ebp, esp
  and esp, -16
  call SYM(hostsim_probe_current)
  mov ecx, [ebp + 0]
  mov [eax + 28], ecx          /* eax */
  mov ecx, [ebp + 4]
  mov [eax + 32], ecx          /* edx */
  mov ecx, [ebp + 8]
  mov [eax + 36], ecx          /* ebx */
  mov ecx, [ebp + 12]
  mov [eax + 40], ecx          /* esi */
  mov ecx, [ebp + 16]
  mov [eax + 44], ecx          /* edi */
  mov ecx, [ebp + 20]
  mov [eax + 48], ecx          /* ebp */
  lea ecx, [ebp + 24]          /* ESP as the callee returned */
  sub ecx, [eax + 20]
  mov [eax + 24], ecx          /* esp_delta */
  mov esp, [eax + 16]
  pop edi
  pop esi
  pop ebx
  pop ebp
  ret

#ifndef _WIN32
  .section .note.GNU-stack,"",@progbits
#endif
