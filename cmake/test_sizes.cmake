# Every test's size, and from it the time CTest gives the test before ending
# it as hung. Read by CTest when it runs (see subsystem_tests), so that
# `make test-long` can give the long matrices their longer time.
#
# The sizes come from measured runs: a complete run on eight cores, where a
# test takes about half of what it takes on two busy cores, read with half
# the bounds below, and earlier runs on two busy cores (taskset -c 0,1 with
# other builds or stress-ng beside it). A test keeps the larger size that
# either shows, unless its fixture was made cheaper and measured again; a
# test that grows moves up a size here.
#   small   seconds on two busy cores    every test not named below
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
  AppWorker\\.ManyShortWorkersNeverHang
  CommitEndToEnd\\.PlanOnAnImageFile
  ContextPlanning\\.KindsAndErrors
  DactlPartitionCommands\\.LiveEditsChangeTheModelOnly
  DactlPendingVolume\\.ASecondOperationStartsFromTheVolumeThePendingOneLeaves
  DactlSwap\\.AMovedOrResizedAreaKeepsItsUuidAndLabelAndACopyTakesANewUuid
  DactlViewFlags\\.AHiddenStateIsRefusedWhereTheTableCannotCarryIt
  DactlViewFlags\\.TheViewShowsTheActiveEntryTheCommitWrites
  Ext2Check\\.InjectedFaultsAreReportedWithTheirMessage
  Ext2Format\\.MountedVolumeTakesATreeAndStaysClean
  Ext2Format\\.NewVolumesHaveTheLayoutOfTheRules
  Ext2Format\\.OptionsAndRefusals
  Ext2Plan\\.ResizePlansFromCheckedVolumes
  Ext2Raw\\.BackupOfUsedBlocksThenFixupGivesTheSameVolume
  Ext2RelocateIo\\.ConversionsOfTheJournal
  Ext2RelocateIo\\.DirectoryAndIndirectBlocksComeFromTheCheck
  Ext2RelocateIo\\.NewGroupsTablesZeroedByTheDrive
  Ext2RelocateIo\\.TableBlocksExchangedWhenFreePositionsAreFew
  FatEngine\\.InfoThroughFsctl
  FatFormat\\.Fat32VolumesAsTheCheckersSeeThem
  FatLabel\\.FullRoot
  FatLoad\\.RoundTrip
  FatMove\\.BootCodeOfTheNewVolume
  FatMove\\.BootCopiesFollowTheirClusters
  FatOpen\\.FiguresEqualTheCheckersOwn
  FatRaw\\.BackupCopiesWhatHoldsData
  FatRaw\\.FixupAfterASectorCopy
  FsctlTest\\.FormatAsNoneErasesEverySignature
  FsctlTest\\.RawMoveOfAFatVolumeKeepsItsBootSectorRight
  Fuzz\\.AlgorithmFile
  GpmMouse\\.ClosingTheScreenWhileTheDaemonStreamsIsClean
  LinuxModelPlan\\.SmallestResizeHoldsTheSmallestCopy
  ModelAnalysisFs\\.AnalysisAndCheckGiveTheEnginesFigures
  ModelAnalysisFs\\.DetectionAndRefusals
  NtfsCopyEngine\\.CancelStopsACopyButNotAMove
  NtfsCopyEngine\\.OverlappingMovesReadEveryClusterBeforeOverwritingIt
  NtfsFormat\\.BootCodeFindsAndStartsNtldr
  NtfsFormat\\.EveryClusterSizeTakesWrites
  NtfsFormat\\.VolumesOfEverySizeHoldATreeAndPassTheTools
  NtfsLabel\\.FsctlLabelsAreReadByTheToolsAndKeepTheVolumeSound
  NtfsRelocateIo\\.MovedAndRewrittenRecordsComeFromTheZoneSearch
  NtfsSnapshot\\.TheDriveIsToldTheMetadataUnitsFirst
  RawEngine\\.MovesBothWaysKeepTheData
  RecoverProgramRun\\.AutomaticRoadPutsTheFiveVolumesBackByKeysAndMouse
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
  Reiser/ReiserOverlapOrder\\.ReadsEveryBlockBeforeItsSectorIsWritten/down_three_sectors_nofit
  ReiserLabel\\.OldFormatAndNoLabelWriteNothing
  ReiserLabel\\.WritesOnlyTheLabelField
  Roads/ScourwellRoad\\.DrivenByItsWindowTraceOverALoopDevice/new_method
  Roads/ScourwellRoad\\.DrivenByItsWindowTraceOverALoopDevice/view
  ReiserZoneNodes\\.RewrittenFromWhatTheCheckReadNotReadAgain
  SwapTools\\.MoveInsideOneImageWritesOnlyTheNewHeader
  WipectlLoop\\.TwoBytePatternInWritesOfSixtyFourKiB
)
set(test_sizes_large
  AlignedLayoutCommit\\.ResizesKeepTheirStartGptDisksStayAndEmptiedEntriesAreZero
  Blocks/Ext2ModelLoopOperations\\.MoveGrowConvertCopyKeepTheTree/1k_at_2049
  Blocks/Ext2ModelLoopOperations\\.MoveGrowConvertCopyKeepTheTree/4k_at_2048
  ContextOperation\\.CreatePlacesOnCylindersAndChangesOnlyTheModel
  ContextPlanning\\.DactlCreateDump
  Dactl\\.ScriptReading
  Ext2RelocateIo\\.GrowAndShrinkInPlace
  Ext2RelocateIo\\.OverlappingMovesReadEveryUsedBlockBeforeWritingIt
  Ext2Tree\\.FullCheckFiguresEqualTheTreeAndDumpe2fs
  FatCopy\\.Fat16Operations
  FatCopy\\.Fat32Operations
  FatModel\\.CreateMoveGrowConvertShrinkAndCopyThroughCommit
  NtfsCheck\\.DamagedVolumesGetTheirVerdict
  NtfsCheck\\.FilledVolumesDescribeAndCountLikeTheTools
  NtfsCopyEngine\\.RefusalsLeaveTheDestinationAlone
  NtfsCopy\\.EveryOperationKeepsTheTree
  NtfsFormat\\.RecordsAndSystemFilesOfAFreshVolume
  NtfsImages\\.EveryRecordReadsAndEveryRunlistMatchesTheTool
  NtfsModel\\.MoveGrowShrinkAndCopyThroughCommit
  NtfsSnapshot\\.AFaultyDriveOrACancelEndsTheScan
  NtfsSnapshot\\.AReportedSectorIsScannedAtOnce
  NtfsSnapshot\\.EveryOrderPrintsWhatTheFullCheckPrints
  NtfsSnapshot\\.EveryUnitIsReadOnceInEveryOrder
  NtfsSnapshot\\.ExtensionRecordsReportedBeforeTheirBase
  NtfsSnapshot\\.FaultsGetOneVerdictWhicheverUnitComesFirst
  NtfsVolumeCopies\\.BackupCarriesTheUsedClustersAtTheirPlaces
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
  Reiser/ReiserZoneMove\\.LeavesStayingDataUnwrittenAndRewritesNodesInPlace/left_by_64MiB
  Reiser/ReiserZoneMove\\.LeavesStayingDataUnwrittenAndRewritesNodesInPlace/right_by_64MiB
  Reiser/ReiserZoneMove\\.LeavesStayingDataUnwrittenAndRewritesNodesInPlace/right_by_three_sectors
  Reiser/ReiserZoneMove\\.LeavesStayingDataUnwrittenAndRewritesNodesInPlace/shrink_below_the_used_end
  ReiserBackup\\.CopiesExactlyTheUsedBlocksToTheirPlaces
  ReiserCheck\\.DamagedNodesEndInEngineErrors
  ReiserfsModelLoop\\.MoveGrowCopyKeepTheTree
  Sources/Ext2Relocate\\.EveryOperationKeepsTheTree/.*
  SwapTools\\.CopiesGetAFreshHeaderSizedToTheDestination
  SwapTools\\.FormatWritesTheCurrentHeaderOnly
)
set(test_sizes_long
  Arcs\\.FullEllipsesOfEveryBoxSize
  Block/RegionProperty\\.RandomSequencesMatchABitmap/.*
  Sources/Ext2Relocate\\.EveryOperationKeepsTheTree/.*
  FatCopy\\.Fat16Operations
  FatCopy\\.Fat32Operations
  NtfsCopy\\.EveryOperationKeepsTheTree
  NtfsRelocateIo\\.MovedAndRewrittenRecordsComeFromTheZoneSearch
  NtfsSnapshot\\.EveryOrderPrintsWhatTheFullCheckPrints
  Reiser/ReiserOperations\\.KeepEveryFileAndPassTheChecker/.*
  ReiserZoneNodes\\.RewrittenFromWhatTheCheckReadNotReadAgain
)

# test_case_size(NAME OUT_VAR): small, medium or large, from the lists above.
function(test_case_size test out_var)
  set(found small)
  foreach(size medium large)
    foreach(pattern IN LISTS test_sizes_${size})
      if(test MATCHES "^${pattern}( .*)?$")
        set(found ${size})
      endif()
    endforeach()
  endforeach()
  # A test that grows under the long run is never small.
  if(found STREQUAL "small")
    foreach(pattern IN LISTS test_sizes_long)
      if(test MATCHES "^${pattern}( .*)?$")
        set(found large)
      endif()
    endforeach()
  endif()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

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
