/* Link script of orvstr.dll: the image holds the resource section and nothing else, so the
   library carries no code, no import and no export table (the default script would add an
   empty constructor list in a code section). The .reloc line keeps the image relocatable. */
SECTIONS
{
  . = SIZEOF_HEADERS;
  . = ALIGN(__section_alignment__);
  .rsrc __image_base__ + __section_alignment__ : { *(.rsrc) *(SORT(.rsrc$*)) }
  .reloc BLOCK(__section_alignment__) : { *(.reloc) }
  /DISCARD/ : { *(*) }
}
