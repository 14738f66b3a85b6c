# Every test's size, and from it the time CTest gives the test before ending
# it as hung. Read by CTest when it runs (see subsystem_tests), so that
# `make test-long` can give the long matrices their longer time.
#
# The sizes come from runs on two busy cores (taskset -c 0,1 with other
# builds or stress-ng beside it); a test that grows moves up a size here.
#   small   seconds                    every test not named below
#   medium  up to a minute
#   large   up to three minutes; a test longer than that in `make test`
#           keeps a representative part there and runs whole in
#           `make test-long`
# The timeouts are generous on purpose: they end a hung run and never judge
# how fast a test was.
set(test_timeout_small 300)
set(test_timeout_medium 900)
set(test_timeout_large 1800)
# Tests whose matrices grow under DISKTOOLS_LONG_TESTS, there given:
set(test_timeout_long 7200)

# Test names as regular expressions; the note CTest adds after the name of
# a test with a parameter ("  # GetParam() = ...") is left out.
set(test_sizes_medium
  ContextOperation\\.CreatePlacesOnCylindersAndChangesOnlyTheModel
  ContextPlanning\\.DactlCreateDump
  Dactl\\.ScriptReading
  Ext2Format\\.NewVolumesHaveTheLayoutOfTheRules
  Ext2Raw\\.BackupOfUsedBlocksThenFixupGivesTheSameVolume
  Ext2RelocateIo\\.ConversionsOfTheJournal
  Ext2RelocateIo\\.TableBlocksExchangedWhenFreePositionsAreFew
  Ext2Tree\\.FullCheckFiguresEqualTheTreeAndDumpe2fs
  FatFormat\\.Fat32VolumesAsTheCheckersSeeThem
  FatLabel\\.FullRoot
  FatLoad\\.RoundTrip
  FatModel\\.CreateMoveGrowConvertShrinkAndCopyThroughCommit
  FatMove\\.BootCodeOfTheNewVolume
  FatMove\\.BootCopiesFollowTheirClusters
  FatOpen\\.FiguresEqualTheCheckersOwn
  FatRaw\\.FixupAfterASectorCopy
  LinuxModelPlan\\.SmallestResizeHoldsTheSmallestCopy
  ModelAnalysisFs\\.AnalysisAndCheckGiveTheEnginesFigures
  ModelAnalysisFs\\.DetectionAndRefusals
  NtfsCheck\\.DamagedVolumesGetTheirVerdict
  NtfsCopyEngine\\.CancelStopsACopyButNotAMove
  NtfsCopyEngine\\.RefusalsLeaveTheDestinationAlone
  NtfsFormat\\.BootCodeFindsAndStartsNtldr
  NtfsFormat\\.EveryClusterSizeTakesWrites
  NtfsFormat\\.VolumesOfEverySizeHoldATreeAndPassTheTools
  NtfsLabel\\.FsctlLabelsAreReadByTheToolsAndKeepTheVolumeSound
  NtfsModel\\.MoveGrowShrinkAndCopyThroughCommit
  NtfsSnapshot\\.ExtensionRecordsReportedBeforeTheirBase
  NtfsSnapshot\\.FaultsGetOneVerdictWhicheverUnitComesFirst
  NtfsVolumeCopies\\.BackupCarriesTheUsedClustersAtTheirPlaces
  RawEngine\\.MovesBothWaysKeepTheData
  Reiser/EntryTest\\.AnalysisThroughTheEntry/detected
  Reiser/EntryTest\\.AnalysisThroughTheEntry/jr_magic_detected
  Reiser/EntryTest\\.AnalysisThroughTheEntry/jr_magic_recorded
  Reiser/EntryTest\\.AnalysisThroughTheEntry/v35_version1_detected
  Reiser/EntryTest\\.AnalysisThroughTheEntry/v35_version1_recorded
  Reiser/JournalTest\\.PendingExactlyWhenTheCheckerReplays/newer_than_flushed
  Reiser/PlanNew\\.SizesBlocksAndRefusals/block8
  Reiser/PlanNew\\.SizesBlocksAndRefusals/minimal
  Reiser/PlanNew\\.SizesBlocksAndRefusals/sector2048
  Reiser/PlanNew\\.SizesBlocksAndRefusals/sector4096
  ReiserLabel\\.OldFormatAndNoLabelWriteNothing
  ReiserLabel\\.WritesOnlyTheLabelField
  ReiserfsModelLoop\\.MoveGrowCopyKeepTheTree
  SwapTools\\.MoveInsideOneImageWritesOnlyTheNewHeader
)
set(test_sizes_large
  Blocks/Ext2ModelLoopOperations\\.MoveGrowConvertCopyKeepTheTree/1k_at_2049
  Blocks/Ext2ModelLoopOperations\\.MoveGrowConvertCopyKeepTheTree/4k_at_2048
  Ext2RelocateIo\\.GrowAndShrinkInPlace
  Ext2RelocateIo\\.OverlappingMovesReadEveryUsedBlockBeforeWritingIt
  FatCopy\\.Fat16Operations
  FatCopy\\.Fat32Operations
  NtfsCheck\\.FilledVolumesDescribeAndCountLikeTheTools
  NtfsCopy\\.EveryOperationKeepsTheTree
  NtfsFormat\\.RecordsAndSystemFilesOfAFreshVolume
  NtfsImages\\.EveryRecordReadsAndEveryRunlistMatchesTheTool
  NtfsSnapshot\\.AFaultyDriveOrACancelEndsTheScan
  NtfsSnapshot\\.AReportedSectorIsScannedAtOnce
  NtfsSnapshot\\.EveryOrderPrintsWhatTheFullCheckPrints
  NtfsSnapshot\\.EveryUnitIsReadOnceInEveryOrder
  NtfsSnapshot\\.TheDriveIsToldTheMetadataUnitsFirst
  Reiser/ReiserCopyFailures\\.EndAsExpectedAndLeaveTheRestAlone/block_code_unlike_the_source
  Reiser/ReiserCopyFailures\\.EndAsExpectedAndLeaveTheRestAlone/cancel_before_an_overlapping_move
  Reiser/ReiserCopyFailures\\.EndAsExpectedAndLeaveTheRestAlone/cancelled_copy_to_another_disk
  Reiser/ReiserCopyFailures\\.EndAsExpectedAndLeaveTheRestAlone/destination_too_small
  Reiser/ReiserCopyFailures\\.EndAsExpectedAndLeaveTheRestAlone/pending_transaction_check_of_a_move
  Reiser/ReiserCopyFailures\\.EndAsExpectedAndLeaveTheRestAlone/pending_transaction_found_by_the_copy
  Reiser/ReiserCopyFailures\\.EndAsExpectedAndLeaveTheRestAlone/pending_transaction_found_by_the_plan
  Reiser/ReiserCopyFailures\\.EndAsExpectedAndLeaveTheRestAlone/source_of_another_kind
  Reiser/ReiserOperations\\.KeepEveryFileAndPassTheChecker/.*
  Reiser/ReiserResizeInPlace\\.WritesOnlyTheSuperblockAndTheChangedBitmaps/grow
  Reiser/ReiserResizeInPlace\\.WritesOnlyTheSuperblockAndTheChangedBitmaps/shrink
  ReiserBackup\\.CopiesExactlyTheUsedBlocksToTheirPlaces
  ReiserCheck\\.DamagedNodesEndInEngineErrors
  Sources/Ext2Relocate\\.EveryOperationKeepsTheTree/.*
  SwapTools\\.CopiesGetAFreshHeaderSizedToTheDestination
  SwapTools\\.FormatWritesTheCurrentHeaderOnly
)
set(test_sizes_long
  Sources/Ext2Relocate\\.EveryOperationKeepsTheTree/.*
  FatCopy\\.Fat16Operations
  FatCopy\\.Fat32Operations
  NtfsCopy\\.EveryOperationKeepsTheTree
  NtfsSnapshot\\.EveryOrderPrintsWhatTheFullCheckPrints
  Reiser/ReiserOperations\\.KeepEveryFileAndPassTheChecker/.*
)

function(set_test_timeouts tests)
  set(long_run FALSE)
  if(DEFINED ENV{DISKTOOLS_LONG_TESTS} AND NOT "$ENV{DISKTOOLS_LONG_TESTS}" STREQUAL ""
     AND NOT "$ENV{DISKTOOLS_LONG_TESTS}" STREQUAL "0")
    set(long_run TRUE)
  endif()
  foreach(test IN LISTS tests)
    set(timeout ${test_timeout_small})
    foreach(size medium large)
      foreach(pattern IN LISTS test_sizes_${size})
        if(test MATCHES "^${pattern}( .*)?$")
          set(timeout ${test_timeout_${size}})
        endif()
      endforeach()
    endforeach()
    if(long_run)
      foreach(pattern IN LISTS test_sizes_long)
        if(test MATCHES "^${pattern}( .*)?$")
          set(timeout ${test_timeout_long})
        endif()
      endforeach()
    endif()
    set_tests_properties("${test}" PROPERTIES TIMEOUT ${timeout})
  endforeach()
endfunction()
