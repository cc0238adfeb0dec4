object ChangeDestForm: TChangeDestForm
  Left = 240
  Top = 160
  ClientWidth = 420
  ClientHeight = 299
  Caption = 'Change Destination Directory'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 420
    Height = 25
    Align = alTop
    BevelOuter = bvNone
    TabOrder = 3
    object Label1: TLabel
      Left = 8
      Top = 6
      Width = 404
      Height = 13
      Anchors = [akLeft, akTop, akRight]
      AutoSize = False
      Caption = 'Select the new destination directory and click OK.'
      WordWrap = True
    end
  end
  object DrivePanel: TPanel
    Left = 0
    Top = 25
    Width = 420
    Height = 29
    Align = alTop
    BevelOuter = bvNone
    TabOrder = 1
    object DriveComboBox: TDriveComboBox
      Left = 8
      Top = 3
      Width = 404
      Height = 21
      Anchors = [akLeft, akTop, akRight]
      DirList = DirectoryListBox
      TabOrder = 0
      TextCase = tcUpperCase
    end
  end
  object DirectoryListBox: TDirectoryListBox
    Left = 0
    Top = 54
    Width = 420
    Height = 212
    Align = alClient
    IntegralHeight = True
    ItemHeight = 16
    TabOrder = 0
    OnChange = DirectoryListBoxChange
  end
  object PathPanel: TPanel
    Left = 0
    Top = 266
    Width = 420
    Height = 33
    Align = alBottom
    BevelOuter = bvNone
    TabOrder = 2
    object Label2: TLabel
      Left = 8
      Top = 10
      Width = 25
      Height = 13
      Caption = 'Path:'
    end
    object PathEdit: TEdit
      Left = 40
      Top = 6
      Width = 210
      Height = 21
      Anchors = [akLeft, akTop, akRight]
      TabOrder = 0
    end
    object CancelButton: TButton
      Left = 258
      Top = 4
      Width = 75
      Height = 25
      Anchors = [akTop, akRight]
      Cancel = True
      Caption = 'Cancel'
      ModalResult = 2
      TabOrder = 1
    end
    object OkButton: TButton
      Left = 338
      Top = 4
      Width = 75
      Height = 25
      Anchors = [akTop, akRight]
      Caption = 'OK'
      Default = True
      TabOrder = 2
      OnClick = OkButtonClick
    end
  end
end
