# Sound clips of the game, synthesised at build time into ${ATELIER_ASSET_DIR}/Audio/<member>.wav, one
# per member of `Audio`. The recipes are code (tools/soundgen), so the outputs depend on the
# generator: a rebuild with no change to it writes nothing.
set(ATELIER_SOUND_CLIPS
  BG Click BG_Dress UnlockItem GetPhoto EyeMakup Rouge Eyes Brush Revoke Select Switch del Dress Hair
  Jewelry Light Socks TopIn TopOut Eyelash ShowPhoto FlyPhoto)
set(ATELIER_SOUND_FILES "")
foreach(clip ${ATELIER_SOUND_CLIPS})
  list(APPEND ATELIER_SOUND_FILES ${ATELIER_ASSET_DIR}/Audio/${clip}.wav)
endforeach()
add_custom_command(
  OUTPUT ${ATELIER_SOUND_FILES}
  COMMAND soundgen ${ATELIER_ASSET_DIR}/Audio
  DEPENDS soundgen
  COMMENT "Synthesising the sound clips into ${ATELIER_ASSET_DIR}/Audio"
  VERBATIM)
add_custom_target(assets_sounds DEPENDS ${ATELIER_SOUND_FILES})
