/* The host client's address range inside the executable's image: an uninitialised,
   writable section that the host linker script places at exactly 0x400000. */
  .section .host,"bwx"
  .globl _hostsim_host_section
_hostsim_host_section:
  .space 0x2D0000
