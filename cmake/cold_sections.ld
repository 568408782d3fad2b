/* Code and tables that the screens never run at start (the contacts'
   import and export with their character set guess, the password digest,
   the composition of characters) in sections of their own, after the rest:
   the kernel maps the pages around each page a program touches, so these
   would otherwise be mapped with the code and data between which they
   lie. Given to the linker beside its own script, which it augments. */
SECTIONS
{
  .text.cold_libraries : {
    *libuchardet.a:*(.text .text.*)
    *libsodium.a:*(.text .text.*)
    *libunistring.a:*(.text .text.*)
    *libtelidx_contacts.a:*(.text .text.*)
    *libtelidx_contacts_command.a:*(.text .text.*)
    *libtelidx_charset_guess.a:*(.text .text.*)
  }
}
INSERT AFTER .text;
SECTIONS
{
  .rodata.cold_libraries : {
    *libuchardet.a:*(.rodata .rodata.*)
    *libsodium.a:*(.rodata .rodata.*)
    *libunistring.a:*(.rodata .rodata.*)
    *libtelidx_contacts.a:*(.rodata .rodata.*)
    *libtelidx_contacts_command.a:*(.rodata .rodata.*)
    *libtelidx_charset_guess.a:*(.rodata .rodata.*)
  }
}
INSERT AFTER .rodata;
